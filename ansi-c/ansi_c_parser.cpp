/*
 * Keeps the names known during a parse and turns a specifier type plus a declarator into a
 * finished declaration. new_declaration has convert_declarator join the two, asks get_class what
 * kind of name results, and enters it into a scope, where `lookup` later finds it. The scope stack
 * is the shared state: `clear` must have run before any scope is used, and the prefix of the
 * current scope decides the full name of what is declared.
 */
#include <ansi-c/ansi_c_parser.h>

#include <ostream>
#include <utility>

#include <util/invariant.h>

#include <ansi-c/ansi_c_declaration.h>

ansi_c_parsert ansi_c_parser;

void ansi_c_parsert::scopet::print(std::ostream &out) const
{
  out << "Prefix: " << prefix << '\n';
  for(const auto &entry : name_map)
    out << "  ID: " << entry.first << " CLASS: " << static_cast<int>(entry.second.id_class)
        << '\n';
}

void ansi_c_parsert::clear()
{
  parsert::clear();
  parse_tree.clear();
  tag_following = false;
  parenthesis_counter = 0;
  scopes.clear();
  // The outermost scope has an empty prefix, which is how new_declaration recognises file scope.
  scopes.push_back(scopet());
}

ansi_c_parsert::scopet &ansi_c_parsert::current_scope()
{
  QUORVEL_ASSERT_MSG(!scopes.empty(), "!scopes.empty()");
  return scopes.back();
}

const ansi_c_parsert::scopet &ansi_c_parsert::current_scope() const
{
  QUORVEL_ASSERT_MSG(!scopes.empty(), "!scopes.empty()");
  return scopes.back();
}

void ansi_c_parsert::new_scope(const std::string &prefix)
{
  scopet scope;
  // Read before the push, while the enclosing scope is still the last one: "f::" followed by "1::"
  // gives "f::1::".
  scope.prefix = current_scope().prefix + prefix;
  scopes.push_back(std::move(scope));
}

ansi_c_parsert::id_classt ansi_c_parsert::lookup(std::string &name, bool tag) const
{
  const std::string key = tag ? "tag-" + name : name;
  const irep_idt key_id(key);

  // The first hit ends the walk, so an inner declaration hides an outer one. With x declared both
  // at file scope and in f, a look-up inside f turns "x" into "f::x".
  for(auto it = scopes.rbegin(); it != scopes.rend(); ++it)
  {
    const auto found = it->name_map.find(key_id);
    if(found != it->name_map.end())
    {
      name = it->prefix + key;
      return found->second.id_class;
    }
  }

  return ID_CLASS_UNKNOWN;
}

ansi_c_parsert::id_classt ansi_c_parsert::get_class(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "typedef")
    return ID_CLASS_TYPEDEF;

  if(id == "struct" || id == "union" || id == "c_enum")
    return ID_CLASS_TAG;

  if(id == "merged_type")
  {
    // The call recurses, so a typedef keyword inside a nested merged_type is found too.
    for(const typet &subtype : type.subtypes())
      if(get_class(subtype) == ID_CLASS_TYPEDEF)
        return ID_CLASS_TYPEDEF;
    return ID_CLASS_SYMBOL;
  }

  if(!type.has_subtype())
    return ID_CLASS_SYMBOL;

  // Peels off one declarator level, so a pointer to an array takes the class of the array's
  // element type.
  return get_class(type.subtype());
}

void ansi_c_parsert::convert_declarator(irept &declarator, const typet &type, irept &identifier)
{
  // `t` walks inside the declarator itself, so the assignment after the loop replaces the end in
  // place. For `int *p[3]` the chain array, pointer, symbol p becomes array, pointer, int, and
  // `identifier` receives p.
  irept *t = &declarator;

  while(true)
  {
    const irep_idt &id = t->id();

    if(id == "symbol")
    {
      // Copied now, because the assignment after the loop overwrites this node.
      identifier = *t;
      break;
    }

    if(id == "nil")
    {
      identifier.make_nil();
      break;
    }

    if(id == "merged_type")
    {
      const irept &subtypes = std::as_const(*t).find(QUORVEL_ID("subtypes"));
      // Taking back() of an empty list would be undefined, so this is checked first.
      if(subtypes.get_sub().empty())
        throw std::string("malformed declarator: merged_type without subtypes");
      t = &t->add(QUORVEL_ID("subtypes")).get_sub().back();
      continue;
    }

    // Checked before descending: add() would make a missing subtype up.
    const irept::named_subt &named = std::as_const(*t).get_named_sub();
    if(named.find(QUORVEL_ID("subtype")) == named.end())
      throw std::string("malformed declarator: `" + id.as_string() +
                        "' ends the chain without a name");
    t = &t->add(QUORVEL_ID("subtype"));
  }

  *t = type;
}

void ansi_c_parsert::new_declaration(const irept &type, irept &declarator, exprt &dest,
                                     bool is_tag, bool put_into_scope)
{
  irept identifier;
  convert_declarator(declarator, static_cast<const typet &>(type), identifier);
  // By now convert_declarator has rewritten `declarator` into the complete type; the copy lets a
  // tag be set without changing the caller's tree.
  typet final_type = static_cast<const typet &>(declarator);

  const std::string base_name = identifier.get(QUORVEL_ID("#base_name")).as_string();

  const bool microsoft_tag = is_tag && dialect == DIALECT_MICROSOFT;
  const bool is_global = current_scope().prefix.empty() || microsoft_tag;

  const id_classt id_class = get_class(final_type);

  const std::string key = is_tag ? "tag-" + base_name : base_name;
  if(is_tag)
    final_type.set(QUORVEL_ID("tag"), base_name);

  std::string name;
  // An abstract declarator has no base name: the declaration keeps an empty name and no scope
  // entry is made.
  if(!base_name.empty())
  {
    // A tag S declared inside f becomes "f::tag-S" in the GCC dialect and "tag-S" in Microsoft's,
    // matching the empty prefix of the outermost scope that holds it.
    name = microsoft_tag ? key : current_scope().prefix + key;

    if(put_into_scope)
    {
      scopet &scope = microsoft_tag ? scopes.front() : current_scope();
      // An existing entry stays: the type checker judges redeclarations.
      scope.name_map.emplace(irep_idt(key), identifiert{id_class});
    }
  }

  ansi_c_declarationt declaration;
  declaration.type() = final_type;
  declaration.set_base_name(base_name);
  declaration.set_name(name);
  declaration.location() = static_cast<const locationt &>(identifier.find(QUORVEL_ID("#location")));
  declaration.value().make_nil();
  declaration.set_is_type(is_tag || id_class == ID_CLASS_TYPEDEF);
  declaration.set_is_typedef(id_class == ID_CLASS_TYPEDEF);
  declaration.set_is_global(is_global);

  dest.swap(declaration);
}
