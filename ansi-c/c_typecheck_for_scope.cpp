// Block objects declared twice in one block with types that do not merge:
// a `for` statement's declaration belongs to the block around the loop, so
// two loops of one block that declare one name with two types would clash.
// The later declaration gets a scope of its own, and the `for` statement
// that declares it names it; the programs without such a clash are checked
// as before. Declarations are counted per name as the parse tree has it,
// in source order: once as symbols, once as statements.
#include <ansi-c/c_typecheck_base.h>

#include <util/std_code.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// An object of a block that lives as long as the block.
bool is_block_object(const symbolt &symbol)
{
  return symbol.is_thread_local && !symbol.is_extern && !symbol.is_actual && !symbol.is_type &&
         symbol.type.id() != "code";
}

// The declarations of one object whose types one symbol can take.
bool object_types_merge(const typet &final_old, const typet &final_new)
{
  const auto completes = [](const typet &a, const typet &b) {
    return a.id() == "array" && b.id() == "incomplete_array" && a.subtype() == b.subtype();
  };
  const auto is_enum = [](const typet &t) {
    return t.id() == "c_enum" || t.id() == "incomplete_c_enum";
  };
  return final_old == final_new || completes(final_old, final_new) ||
         completes(final_new, final_old) || (is_enum(final_old) && is_enum(final_new));
}

// The identifiers the `for` statement declares in its initialisation.
std::vector<irep_idt> for_declarations(const codet &code)
{
  std::vector<irep_idt> names;
  const exprt &init = code.op0();
  if(init.get("statement") != "decl-block" || !init.has_operands())
    return names;
  for(const exprt &decl : init.operands())
    if(decl.get("statement") == "decl" && decl.has_operands() && decl.op0().id() == "symbol")
      names.push_back(decl.op0().get("identifier"));
  return names;
}

// Every use of `from` in the statement names `to`, except inside a nested
// `for` statement that declares `from` again: there it is that one's.
void rename_in_for(codet &code, const irep_idt &from, const irep_idt &to)
{
  std::vector<exprt *> pending;
  for(exprt &op : code.operands())
    pending.push_back(&op);
  while(!pending.empty())
  {
    exprt &expr = *pending.back();
    pending.pop_back();
    if(expr.id() == "symbol" && expr.get("identifier") == from)
      expr.set("identifier", to);
    if(expr.id() == "code" && expr.get("statement") == "for" && expr.operands().size() == 4)
    {
      const std::vector<irep_idt> declared = for_declarations(to_code(expr));
      if(std::find(declared.begin(), declared.end(), from) != declared.end())
        continue;
    }
    if(expr.has_operands())
      for(exprt &op : expr.operands())
        pending.push_back(&op);
  }
}
}

bool c_typecheck_baset::gets_own_scope(const symbolt *existing, symbolt &symbol,
                                       const irep_idt &parsed_name)
{
  if(!is_block_object(symbol))
    return false;
  const unsigned rank = ++block_symbols_seen[parsed_name];
  if(existing == nullptr || !is_block_object(*existing) ||
     object_types_merge(follow(existing->type), follow(symbol.type)))
    return false;

  const std::string &full = symbol.name.as_string();
  const std::size_t base = full.rfind("::") + 2;
  std::string own;
  for(unsigned n = 1;; n++)
  {
    own = full.substr(0, base) + "for$" + std::to_string(n) + "::" + full.substr(base);
    if(context.symbols.find(own) == context.symbols.end())
      break;
  }
  own_scope_names[{parsed_name, rank}] = own;
  own_scope_origin[own] = parsed_name;
  symbol.name = own;
  symbol.pretty_name = own.substr(std::string("c::").size());
  return true;
}

void c_typecheck_baset::follow_own_scope(codet &code)
{
  for(const irep_idt &name : for_declarations(code))
  {
    const auto own = own_scope_names.find({name, block_decls_seen[name] + 1});
    if(own != own_scope_names.end())
      rename_in_for(code, name, own->second);
  }
}

void c_typecheck_baset::count_block_declaration(const irep_idt &parsed_name,
                                                const symbolt &symbol, const codet &code)
{
  if(!is_block_object(symbol))
    return;
  const auto origin = own_scope_origin.find(parsed_name);
  const irep_idt name = origin == own_scope_origin.end() ? parsed_name : origin->second;
  const unsigned rank = ++block_decls_seen[name];
  const auto own = own_scope_names.find({name, rank});
  // Only a `for` statement's declaration has a scope of its own.
  if(own == own_scope_names.end() || origin != own_scope_origin.end())
    return;
  err_location(code);
  redefinition_clash(symbol, context.symbols.find(own->second)->second,
                     symbol.pretty_name.as_string());
}
