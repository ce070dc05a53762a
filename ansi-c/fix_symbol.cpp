#include <ansi-c/fix_symbol.h>

#include <algorithm>
#include <map>
#include <vector>

#include <util/std_types.h>

bool fix_symbolt::fix_symbol(symbolt &symbol)
{
  bool changed = false;

  type_mapt::const_iterator it = type_map.find(symbol.name);
  if(it != type_map.end())
  {
    symbol.name = it->second.get(QUORVEL_ID("identifier"));
    changed = true;
  }

  if(!replace(symbol.type))
    changed = true;
  if(!replace(symbol.value))
    changed = true;

  return changed;
}

namespace
{
bool lacks(const irept &tree, const irep_namet &name)
{
  return tree.get_named_sub().count(name) == 0;
}

// Whether replace_symbolt's walk would change the tree: replace a mapped
// symbol or create a child that is missing. Follows the same paths.
class walk_changest
{
public:
  explicit walk_changest(const replace_symbolt &_maps) : maps(_maps) {}

  bool in_expr(const exprt &expr) const
  {
    if(lacks(expr, QUORVEL_ID("type")))
      return true;
    if(expr.id() == "symbol" && maps.expr_map.count(expr.get(QUORVEL_ID("identifier"))) != 0)
      return true;
    if(expr.has_operands())
      for(const exprt &op : expr.operands())
        if(in_expr(op))
          return true;
    return in_type(expr.type());
  }

  bool in_type(const typet &type) const
  {
    const irep_idt &id = type.id();
    if(id == "symbol" && maps.type_map.count(type.get(QUORVEL_ID("identifier"))) != 0)
      return true;
    if(type.has_subtype() && in_type(type.subtype()))
      return true;
    if(type.has_subtypes())
      for(const typet &subtype : type.subtypes())
        if(in_type(subtype))
          return true;
    if(id == "struct" || id == "union")
      return lacks(type, QUORVEL_ID("components")) ||
             in_exprs(static_cast<const struct_union_typet &>(type).components());
    if(id == "code")
      return lacks(type, QUORVEL_ID("arguments")) ||
             in_exprs(static_cast<const code_typet &>(type).arguments());
    return false;
  }

private:
  template <class listt>
  bool in_exprs(const listt &list) const
  {
    for(const exprt &e : list)
      if(in_expr(e))
        return true;
    return false;
  }

  const replace_symbolt &maps;
};
}

bool fix_symbolt::replace(exprt &dest)
{
  // Nothing replaced: the base walk would answer true as well.
  if(!walk_changest(*this).in_expr(dest))
    return true;
  return replace_symbolt::replace(dest);
}

bool fix_symbolt::replace(typet &dest)
{
  if(!walk_changest(*this).in_type(dest))
    return true;
  // The type of every statement is the bare "code", which the base walk
  // gives an empty "arguments" child of its own; they all become one node
  // instead, the same tree.
  if(dest.id() == "code" && dest.get_sub().empty() && dest.get_named_sub().empty() &&
     dest.get_comments().empty())
  {
    // Never destroyed, so trees released at exit may still share it.
    static const typet *const statement_type = [] {
      typet *type = new typet(QUORVEL_ID("code"));
      type->add(QUORVEL_ID("arguments")).get_sub();
      return type;
    }();
    dest = *statement_type;
    return true;
  }
  return replace_symbolt::replace(dest);
}

bool fix_symbolt::fix_context(contextt &context)
{
  // The map's order decides which of two renamings onto one name wins; the
  // keys are sorted first so that the outcome does not depend on hashing.
  std::vector<irep_idt> keys;
  keys.reserve(type_map.size());
  for(const auto &entry : type_map)
    keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end(),
            [](const irep_idt &a, const irep_idt &b) { return a.as_string() < b.as_string(); });

  bool result = false;

  for(const irep_idt &old_name : keys)
  {
    contextt::symbolst::iterator it = context.symbols.find(old_name);
    if(it == context.symbols.end())
      continue;

    symbolt renamed = it->second;
    renamed.name = type_map.find(old_name)->second.get(QUORVEL_ID("identifier"));
    context.symbols.erase(old_name);

    symbolt *new_symbol;
    context.move(renamed, new_symbol);
    result = true;
  }

  return result;
}

namespace
{
// A renaming as a node of the graph of renamings: the map (true: type map)
// and the key.
typedef std::pair<bool, irep_idt> nodet;

// The renamings that the next pass would apply inside a replacement tree,
// found along the same paths as replace_symbolt walks.
class mentionst
{
public:
  explicit mentionst(const fix_symbolt &_maps) : maps(_maps) {}

  void in_expr(const exprt &expr, std::vector<nodet> &out) const
  {
    if(expr.id() == "symbol")
    {
      const irep_idt &identifier = expr.get(QUORVEL_ID("identifier"));
      if(maps.expr_map.count(identifier) != 0)
      {
        out.push_back({false, identifier});
        return;
      }
    }
    if(expr.has_operands())
      for(const exprt &op : expr.operands())
        in_expr(op, out);
    in_type(expr.type(), out);
  }

  void in_type(const typet &type, std::vector<nodet> &out) const
  {
    if(type.has_subtype())
      in_type(type.subtype(), out);
    if(type.has_subtypes())
      for(const typet &subtype : type.subtypes())
        in_type(subtype, out);
    if(type.id() == "struct" || type.id() == "union")
      for(const exprt &component : static_cast<const struct_union_typet &>(type).components())
        in_expr(component, out);
    else if(type.id() == "code")
      for(const exprt &argument : static_cast<const code_typet &>(type).arguments())
        in_expr(argument, out);
    if(type.id() == "symbol")
    {
      const irep_idt &identifier = type.get(QUORVEL_ID("identifier"));
      if(maps.type_map.count(identifier) != 0)
        out.push_back({true, identifier});
    }
  }

private:
  const fix_symbolt &maps;
};
}

irep_idt fix_symbolt::renamings_cycle() const
{
  const mentionst mentions(*this);
  std::map<nodet, std::vector<nodet>> edges;
  for(const auto &entry : type_map)
    mentions.in_type(entry.second, edges[{true, entry.first}]);
  for(const auto &entry : expr_map)
    mentions.in_expr(entry.second, edges[{false, entry.first}]);

  enum class statet
  {
    unvisited,
    active,
    done
  };
  std::map<nodet, statet> state;
  for(const auto &entry : edges)
    state[entry.first] = statet::unvisited;

  // Depth-first search without recursion: a chain of renamings can be long.
  for(const auto &root : edges)
  {
    if(state[root.first] != statet::unvisited)
      continue;

    std::vector<std::pair<nodet, std::size_t>> stack{{root.first, 0}};
    state[root.first] = statet::active;

    while(!stack.empty())
    {
      const nodet node = stack.back().first;
      const std::vector<nodet> &out = edges[node];
      if(stack.back().second == out.size())
      {
        state[node] = statet::done;
        stack.pop_back();
        continue;
      }

      const nodet target = out[stack.back().second++];
      statet &target_state = state[target];
      if(target_state == statet::active)
        return target.second;
      if(target_state == statet::unvisited)
      {
        target_state = statet::active;
        stack.push_back({target, 0});
      }
    }
  }

  return irep_idt();
}
