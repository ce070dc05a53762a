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
