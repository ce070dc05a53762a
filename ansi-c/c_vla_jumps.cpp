#include <ansi-c/c_vla_jumps.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
bool is_variably_modified(const typet &type, const namespacet &ns)
{
  const typet &t = ns.follow(type);
  if(t.id() == "array")
  {
    if(!static_cast<const exprt &>(t.find("size")).is_constant())
      return true;
    return is_variably_modified(t.subtype(), ns);
  }
  if(t.id() == "pointer" || t.id() == "incomplete_array")
    return is_variably_modified(t.subtype(), ns);
  return false;
}

// The variably modified objects in scope at each label and each goto.
class scopest
{
public:
  explicit scopest(const namespacet &_ns) : ns(_ns) {}

  void walk(const codet &code)
  {
    const irep_idt &statement = code.get_statement();
    const std::size_t outer = in_scope.size();

    if(statement == "decl" && code.has_operands() && !code.operands().empty() &&
       is_variably_modified(code.op0().type(), ns))
      in_scope.push_back(code.op0().get("identifier"));
    else if(statement == "label" && !code.get("label").empty())
      labels.emplace(code.get("label"), in_scope);
    else if(statement == "goto")
      gotos.push_back({&code, in_scope});

    if(code.has_operands())
      for(const exprt &operand : code.operands())
        if(operand.id() == "code")
          walk(static_cast<const codet &>(operand));

    // A block ends the scope of what it declares.
    if(statement == "block")
      in_scope.resize(outer);
  }

  bool find(vla_jumpt &found) const
  {
    for(const auto &[jump, around_jump] : gotos)
    {
      const auto label = labels.find(jump->get("destination"));
      if(label == labels.end())
        continue;
      for(const irep_idt &object : label->second)
        if(std::find(around_jump.begin(), around_jump.end(), object) == around_jump.end())
        {
          found = {jump, object};
          return true;
        }
    }
    return false;
  }

private:
  const namespacet &ns;
  std::vector<irep_idt> in_scope;
  std::map<irep_idt, std::vector<irep_idt>> labels;
  std::vector<std::pair<const codet *, std::vector<irep_idt>>> gotos;
};
}

bool find_jump_into_vla_scope(const codet &body, const namespacet &ns, vla_jumpt &found)
{
  scopest scopes(ns);
  scopes.walk(body);
  return scopes.find(found);
}
