// A repeated declaration of one identifier merged into the symbol that the
// first one entered: tags are completed, arrays take their size, functions
// take their body, objects their initial value; types that cannot be the
// same symbol stop the check.
#include <ansi-c/c_typecheck_base.h>

#include <util/config.h>

namespace
{
// The ids tested here are a complete tag's id with "incomplete_" in front. redefine_type_symbol
// builds on that spelling when it pairs a forward declaration with its definition.
bool is_incomplete_tag(const irep_idt &id)
{
  return id == "incomplete_struct" || id == "incomplete_union" || id == "incomplete_c_enum";
}

bool is_enum(const irep_idt &id)
{
  return id == "c_enum" || id == "incomplete_c_enum";
}

bool has_ellipsis(const typet &code_type)
{
  return code_type.find("arguments").get_bool("ellipsis");
}

// A function declared with `()`: no prototype, any arguments.
bool is_unprototyped(const typet &code_type)
{
  // The flag alone would also match `int f(int, ...)`, which does have a prototype, so the
  // parameter list must be empty as well.
  return has_ellipsis(code_type) && to_code_type(code_type).arguments().empty();
}
}

// Two prototypes of one function agree when their return types and their
// parameter types agree after following; parameter names do not count.
bool c_typecheck_baset::same_prototype(const typet &old_type, const typet &new_type) const
{
  // Both types must be code types. merge_redefined_types tests their ids earlier in the same
  // condition, so this cast is reached only after that.
  const code_typet &old_code = to_code_type(old_type);
  const code_typet &new_code = to_code_type(new_type);
  if(follow(old_code.return_type()) != follow(new_code.return_type()))
    return false;
  if(has_ellipsis(old_type) != has_ellipsis(new_type))
    return false;
  const code_typet::argumentst &old_arguments = old_code.arguments();
  const code_typet::argumentst &new_arguments = new_code.arguments();
  if(old_arguments.size() != new_arguments.size())
    return false;
  // The sizes are equal by now, so one index serves both lists.
  for(std::size_t i = 0; i < old_arguments.size(); i++)
  {
    if(follow(old_arguments[i].type()) != follow(new_arguments[i].type()))
      return false;
  }
  return true;
}

// old_symbol is the entry in the symbol table and is changed in place; new_symbol is only a
// source, since typecheck_symbol returns afterwards without entering it. Types are merged before
// bodies or values, so a type clash throws before either of those is touched.
void c_typecheck_baset::typecheck_symbol_redefinition(symbolt &old_symbol, symbolt &new_symbol)
{
  // Kept by value, because the steps below overwrite the symbols' types while these must still
  // describe the types as declared.
  const typet final_old = follow(old_symbol.type);
  const typet final_new = follow(new_symbol.type);
  const std::string name = new_symbol.pretty_name.empty() ? new_symbol.name.as_string()
                                                          : new_symbol.pretty_name.as_string();

  // A parameter named in an old-style list gets its type from its
  // declaration.
  if(old_symbol.type.id() == "KnR")
  {
    // The followed type is tested, so a typedef of a function type is refused too.
    if(final_new.id() == "code")
    {
      saved_location = new_symbol.location;
      throw "function type not allowed for K&R function argument";
    }
    old_symbol.type = new_symbol.type;
    return;
  }

  if(old_symbol.is_type)
  {
    redefine_type_symbol(old_symbol, new_symbol, final_old, final_new, name);
    return;
  }

  // Read before the merge, which may replace one whole type by the other and drop the flag. With
  // `inline int f()` followed by `int f(int)`, the old type is overwritten by one that lacks it.
  const bool inlined = new_symbol.type.id() == "code" &&
                       (new_symbol.type.get_bool("#inlined") ||
                        old_symbol.type.get_bool("#inlined"));

  merge_redefined_types(old_symbol, new_symbol, final_old, final_new, name);

  if(inlined)
  {
    // Both types get the flag, because merge_redefined_body copies the new type over the old one
    // when a body arrives.
    old_symbol.type.set("#inlined", 1L);
    new_symbol.type.set("#inlined", 1L);
  }

  if(old_symbol.type.id() == "code")
    merge_redefined_body(old_symbol, new_symbol, name);
  else
    merge_redefined_value(old_symbol, new_symbol, final_new, name);
}

void c_typecheck_baset::redefine_type_symbol(symbolt &old_symbol, symbolt &new_symbol,
                                             const typet &final_old, const typet &final_new,
                                             const std::string &name)
{
  if(is_incomplete_tag(final_old.id()))
  {
    // After `struct s;`, the definition `struct s { int x; }` gives "incomplete_" + "struct",
    // which matches and completes the tag. A `union s` with members gives "incomplete_union" and
    // goes on to the error.
    if(final_old.id() == "incomplete_" + final_new.id_string())
    {
      // The new declaration completes the tag.
      old_symbol.location = new_symbol.location;
      // The entry itself stays and only its type changes, so references by identifier see the
      // members from now on.
      old_symbol.type.swap(new_symbol.type);
      return;
    }
    if(old_symbol.type.id() == new_symbol.type.id())
      return;
    saved_location = new_symbol.location;
    message_text << "error: conflicting definition of type symbol `" << name << "'";
    throw 0;
  }

  if(is_incomplete_tag(final_new.id()))
  {
    // A forward declaration after the definition adds nothing, and the complete type must not be
    // overwritten by it.
    if(final_new.id() == "incomplete_" + final_old.id_string())
      return;
    saved_location = new_symbol.location;
    message_text << "error: conflicting definition of tag symbol `" << name << "'";
    throw 0;
  }

  // On this target two complete enums, or pointers to them, are accepted without comparing their
  // contents, and the first declaration stays.
  if(config.ansi_c.target == configt::ansi_ct::TARGET_I386_WIN32)
  {
    if(final_old.id() == "c_enum" && final_new.id() == "c_enum")
      return;
    if(final_old.id() == "pointer" && final_new.id() == "pointer" &&
       follow(final_old.subtype()).id() == "c_enum" &&
       follow(final_new.subtype()).id() == "c_enum")
      return;
  }

  // Repeating `typedef int T;` passes here, while a following `typedef long T;` throws.
  if(old_symbol.type == new_symbol.type)
    return;

  saved_location = new_symbol.location;
  message_text << "error: type symbol `" << name << "' defined twice:\n"
               << "Original: " << to_string(old_symbol.type) << "\n"
               << "     New: " << to_string(new_symbol.type);
  throw 0;
}

// Either leaves the two types compatible or throws. The new type is adjusted as well as the old
// one, because the later merge of body or value may copy it into the table.
void c_typecheck_baset::merge_redefined_types(symbolt &old_symbol, symbolt &new_symbol,
                                              const typet &final_old, const typet &final_new,
                                              const std::string &name)
{
  if(final_old == final_new)
  {
    // For `extern int a[];` given twice, the old type is a reference to the `$type` symbol made by
    // typecheck_new_symbol. The new declaration takes over that reference, so that copying its
    // type later does not cut the object off from the shared array type.
    if(old_symbol.type.id() == "symbol" && new_symbol.type.id() == "incomplete_array")
      new_symbol.type = old_symbol.type;
  }
  else if(final_old.id() == "array" && final_new.id() == "incomplete_array" &&
          final_old.subtype() == final_new.subtype())
    new_symbol.type = old_symbol.type;
  else if(final_old.id() == "incomplete_array" && final_new.id() == "array" &&
          final_old.subtype() == final_new.subtype())
    complete_redefined_array(old_symbol, new_symbol, final_new);
  else if(old_symbol.type.id() == "code" && new_symbol.type.id() == "code" &&
          (has_ellipsis(old_symbol.type) != has_ellipsis(new_symbol.type) ||
           is_unprototyped(old_symbol.type) || is_unprototyped(new_symbol.type) ||
           same_prototype(old_symbol.type, new_symbol.type)))
  {
    // A declaration without a prototype (or a variadic one) takes the
    // other's parameter list; two prototypes must agree.
    if(has_ellipsis(old_symbol.type) && !has_ellipsis(new_symbol.type))
      old_symbol.type = new_symbol.type;
    else if(has_ellipsis(new_symbol.type) && !has_ellipsis(old_symbol.type))
      new_symbol.type = old_symbol.type;
  }
  else if(!(is_enum(final_old.id()) && is_enum(final_new.id())))
  {
    // redefinition_clash does not set the location itself, so it has to be set before the call.
    saved_location = new_symbol.location;
    redefinition_clash(old_symbol, new_symbol, name);
  }
}

void c_typecheck_baset::redefinition_clash(const symbolt &old_symbol, const symbolt &new_symbol,
                                           const std::string &name)
{
  message_text << "error: symbol `" << name << "' defined twice with different types:\n"
               << "Original: " << to_string(old_symbol.type) << "\n"
               << "     New: " << to_string(new_symbol.type);
  throw 0;
}

void c_typecheck_baset::complete_redefined_array(symbolt &old_symbol, const symbolt &new_symbol,
                                                 const typet &final_new)
{
  // An array type held directly has no shared entry to complete, so replacing it on the symbol is
  // enough.
  if(old_symbol.type.id() != "symbol")
  {
    old_symbol.type = new_symbol.type;
    return;
  }

  // Every use refers to the array type symbol: complete it there.
  const irep_idt &identifier = old_symbol.type.get("identifier");
  const auto it = context.symbols.find(identifier);
  if(it == context.symbols.end())
  {
    saved_location = old_symbol.location;
    message_text << "typecheck_symbol_redefinition: failed to find symbol `" << identifier
                 << "'";
    throw 0;
  }
  // For `extern int a[]; int a[10];` this turns the entry behind `a` into an array of 10, while
  // the object's own type remains the same reference.
  it->second.type = final_new;
}

void c_typecheck_baset::merge_redefined_body(symbolt &old_symbol, symbolt &new_symbol,
                                             const std::string &name)
{
  if(new_symbol.value.is_nil())
    return;
  if(old_symbol.value.is_nil())
  {
    // The body is checked before anything moves, so if the check throws, the old symbol still has
    // no body.
    typecheck_function_body(new_symbol);
    old_symbol.location = new_symbol.location;
    old_symbol.value.swap(new_symbol.value);
    // The new type must come along with the body: typecheck_function_body has put the renamed
    // parameter identifiers into it, whereas typecheck_new_symbol blanked those of a mere
    // declaration.
    old_symbol.type = new_symbol.type;
    return;
  }
  // The second body is neither checked nor stored; the first one stays.
  saved_location = new_symbol.location;
  message_text << "function `" << name << "' defined twice";
  error();
}

void c_typecheck_baset::merge_redefined_value(symbolt &old_symbol, symbolt &new_symbol,
                                              const typet &final_new, const std::string &name)
{
  // A declaration without `extern` defines the object: it is no longer
  // one that only an extern declaration names.
  if(!new_symbol.is_extern)
    old_symbol.is_extern = false;
  // Must run before the tests below, which judge the value as it stands afterwards. If that is
  // nil, the old value and type are kept.
  do_initializer(new_symbol);
  if(new_symbol.value.is_nil())
    return;
  // An explicit initial value wins over an implicit zero, whatever the
  // order.
  if(old_symbol.value.is_nil())
  {
    old_symbol.value = new_symbol.value;
    old_symbol.type = new_symbol.type;
    return;
  }
  // With `int x = 5; int x;` a zero marked as implicit stops here and 5 stays. With `int x; int x
  // = 5;` the marked zero is the old value, so the next test replaces it by 5.
  if(new_symbol.value.get_bool("#zero_initializer"))
    return;
  if(old_symbol.value.get_bool("#zero_initializer"))
  {
    old_symbol.value = new_symbol.value;
    old_symbol.type = new_symbol.type;
    return;
  }
  // An enum constant may be repeated silently if both values are constants with the same "value";
  // a different one gets the warning.
  if(new_symbol.is_macro && is_enum(final_new.id()) && old_symbol.value.id() == "constant" &&
     new_symbol.value.id() == "constant" &&
     old_symbol.value.get("value") == new_symbol.value.get("value"))
    return;

  // Only a warning: the first value is kept, and for ordinary objects even an equal second value
  // is reported.
  err_location(new_symbol.value);
  message_text << "symbol `" << name << "' already has an initial value";
  warning();
}
