/*
 * Merges the symbols of a new table into a main table in two phases. The first phase records
 * renamings for clashing names and applies them to the new table, over and over until a pass
 * changes nothing; the main table is only read during it. The second phase moves the symbols over
 * one by one and merges those whose name is already taken. The order matters, because the merge
 * relies on conflicting types having been renamed beforehand. Errors are written to `message_text`
 * and then raised with `throw 0`, which `c_link` hands to its caller as a true result.
 */
#include <ansi-c/c_link.h>

#include <util/i2string.h>
#include <util/std_expr.h>

#include <ansi-c/expr2c.h>

namespace
{
// Returns a reference into the symbol itself, so it may be used only as long as the symbol lives
// and keeps its names.
const irep_idt &display_name(const symbolt &symbol)
{
  return symbol.pretty_name.empty() ? symbol.name : symbol.pretty_name;
}

// The value the checker gives a static object without initializer: any
// real initializer replaces it.
bool is_zero_initializer(const exprt &value)
{
  // The flag decides, not the number: a value is replaceable because it carries this mark, not
  // because it equals zero.
  return value.get_bool(QUORVEL_ID("#zero_initializer"));
}
}

// The caller's maps are copied because linking adds its own renamings to them. The copy is
// declared before the linker, which keeps a reference to it and must not outlive it.
bool c_link(contextt &context, contextt &new_context, message_handlert &message_handler,
            const std::string &module, const replace_symbolt &replace_symbol)
{
  fix_symbolt fix_symbol;
  fix_symbol.expr_map = replace_symbol.expr_map;
  fix_symbol.type_map = replace_symbol.type_map;

  c_linkt c_link(context, new_context, module, fix_symbol, message_handler);
  return c_link.typecheck_main();
}

c_linkt::c_linkt(contextt &_context, contextt &_new_context, const std::string &_module,
                 fix_symbolt &_replace_symbol, message_handlert &_message_handler)
  : typecheckt(_message_handler), context(_context), new_context(_new_context),
    module(_module), ns(_context, _new_context), replace_symbol(_replace_symbol)
{
  // Collected once, before anything moves, so the set holds just the modules that were linked
  // earlier and not the one being linked now. Symbols without a module name say nothing about that
  // and are left out.
  for(const auto &entry : context.symbols)
    if(!entry.second.module.empty())
      known_modules.insert(entry.second.module);
}

// Both overloads print through `ns`, which spans the two tables, so a message can show types from
// either side of a conflict.
std::string c_linkt::to_string(const exprt &expr)
{
  return expr2c(expr, ns);
}

std::string c_linkt::to_string(const typet &type)
{
  return type2c(type, ns);
}

void c_linkt::typecheck()
{
  bool changed;
  do
  {
    // The search is repeated in each pass because a renaming changes the types that mention the
    // renamed symbol, and such a type may then differ from its namesake in the main table for the
    // first time.
    find_clashes();

    // New names are never renamed again, so only renamings handed in by
    // the caller can chase each other for ever.
    const irep_idt cycle = replace_symbol.renamings_cycle();
    // This has to be tested before the renamings are applied: with a to b and b to a, each pass
    // would change something and the loop would not end.
    if(!cycle.empty())
    {
      message_text << "error: the renamings of symbol `" << cycle << "' never end";
      throw 0;
    }

    // The table as a whole is treated before the loop over its entries. That loop does not stop at
    // the first change, so a single pass reaches every symbol.
    changed = replace_symbol.fix_context(new_context);

    for(auto &entry : new_context.symbols)
      if(replace_symbol.fix_symbol(entry.second))
        changed = true;
  } while(changed);

  // Starts only once no renaming is left to apply. Symbols are emptied or merged here, so
  // comparing the tables for clashes afterwards would make no sense.
  for(auto &entry : new_context.symbols)
    move(entry.second);
}

bool c_linkt::is_free(const irep_idt &name) const
{
  // The map keys count as taken because a new name that is itself a key would be renamed again in
  // the next pass.
  return context.symbols.count(name) == 0 && new_context.symbols.count(name) == 0 &&
         replace_symbol.type_map.count(name) == 0 && replace_symbol.expr_map.count(name) == 0;
}

void c_linkt::rename(const irep_idt &old_name, const irep_idt &new_name, const exprt *use)
{
  // A renaming is stored as the tree that takes the place of the old reference: a `symbol` type
  // carrying the new identifier. Objects also get an entry in the expression map, while pure
  // types, passed with a null `use`, do not. An earlier entry for the same old name is
  // overwritten.
  typet renamed(QUORVEL_ID("symbol"));
  renamed.set(QUORVEL_ID("identifier"), new_name);
  if(use != nullptr)
  {
    renamed.add(QUORVEL_ID("#location")) = use->find(QUORVEL_ID("#location"));
    replace_symbol.expr_map[old_name] = *use;
  }
  replace_symbol.type_map[old_name] = renamed;
}

// Only records renamings and leaves both tables as they are, so iterating is safe; `typecheck`
// applies them afterwards.
void c_linkt::find_clashes()
{
  for(const auto &entry : new_context.symbols)
  {
    const symbolt &symbol = entry.second;

    // A file-local symbol of a module seen before is renamed on any name collision, even if both
    // types agree, since it is a separate object. Everything else reaches the second branch, where
    // only types are examined; ordinary objects of the same name are left for the merge.
    if(symbol.file_local && known_modules.count(symbol.module) != 0)
    {
      if(context.symbols.count(symbol.name) != 0)
      {
        irep_idt new_name;
        // Counting restarts at 1 for each symbol: if `f#-mc-1` is taken, `f` becomes `f#-mc-2`.
        for(unsigned k = 1;; k++)
        {
          new_name = symbol.name.as_string() + "#-mc-" + i2string(k);
          if(is_free(new_name))
            break;
        }

        // The replacement expression carries type and location, so that a reference in a value
        // remains a complete symbol expression after the renaming.
        exprt use(QUORVEL_ID("symbol"), symbol.type);
        use.set(QUORVEL_ID("identifier"), new_name);
        use.add(QUORVEL_ID("#location")) = symbol.location;
        rename(symbol.name, new_name, &use);
      }
    }
    else if(symbol.is_type)
    {
      contextt::symbolst::iterator old = context.symbols.find(symbol.name);
      // The result is ignored at this point: whether the old type gets replaced is decided again
      // in `duplicate`, when the symbol moves.
      if(old != context.symbols.end())
        duplicate_type(old->second, symbol, true);
    }
  }
}

// Equal types need nothing. If one side is incomplete, the complete side wins without a renaming;
// what remains is a real conflict.
bool c_linkt::duplicate_type(const symbolt &old_symbol, const symbolt &new_symbol, bool rename)
{
  if(base_type_eq(old_symbol.type, new_symbol.type, ns))
    return false;

  const irep_idt old_id = old_symbol.type.id();
  const irep_idt new_id = new_symbol.type.id();
  if(old_id == "incomplete_struct" && new_id == "struct")
    return true;
  if(old_id == "struct" && new_id == "incomplete_struct")
    return false;

  // Structures are compared by their direct ids, arrays only after following, because an array
  // type can sit behind a symbol reference.
  const irep_idt old_followed = ns.follow(old_symbol.type).id();
  const irep_idt new_followed = ns.follow(new_symbol.type).id();
  if(old_followed == "incomplete_array" && new_followed == "array")
    return true;
  if(old_followed == "array" && new_followed == "incomplete_array")
    return false;

  // find_clashes renames every conflicting type before anything moves.
  if(!rename)
    throw "This shouldn't happen";

  // `link_counter` is not reset between symbols or passes. If `S#link0` is taken, `S` becomes
  // `S#link1`, and the next conflicting type `T` starts at `T#link2`.
  irep_idt new_name;
  do
    new_name = old_symbol.name.as_string() + "#link" + i2string(link_counter++);
  while(!is_free(new_name));

  // `this->` is required because the parameter `rename` hides the method of that name. False is
  // returned since the old type stays and the new one gets its own name.
  this->rename(new_symbol.name, new_name, nullptr);
  return false;
}

void c_linkt::duplicate(symbolt &old_symbol, symbolt &new_symbol)
{
  // A type and an object cannot be merged under one name. The location is cleared so that the
  // message does not carry the position of an earlier one.
  if(old_symbol.is_type != new_symbol.is_type)
  {
    saved_location.make_nil();
    message_text << "class conflict on symbol `" << old_symbol.name << "'";
    throw 0;
  }

  if(old_symbol.is_type)
  {
    // Only the type is taken over; the other fields of the old symbol stay.
    if(duplicate_type(old_symbol, new_symbol, false))
      old_symbol.type = new_symbol.type;
  }
  else
    duplicate_symbol(old_symbol, new_symbol);
}

// Merges into `old_symbol`, which stays in the main table. Functions are settled completely in the
// first half; the second half handles objects in the order type, linkage, initializer.
void c_linkt::duplicate_symbol(symbolt &old_symbol, symbolt &new_symbol)
{
  const bool old_is_code = old_symbol.type.id() == "code";
  const bool new_is_code = new_symbol.type.id() == "code";

  if(old_is_code != new_is_code)
  {
    saved_location = new_symbol.location;
    message_text << "error: conflicting definition for symbol \"" << display_name(old_symbol)
                 << "\"\n";
    both_sides("definition", to_string(old_symbol.type), old_symbol, to_string(new_symbol.type),
               new_symbol);
    throw 0;
  }

  if(old_is_code)
  {
    // A new declaration without a body adds nothing. Types are not compared here, nor when the old
    // side lacks a body.
    if(new_symbol.value.is_nil())
      return;

    if(old_symbol.value.is_nil())
    {
      // The definition and the defining unit's type win.
      old_symbol.value.swap(new_symbol.value);
      old_symbol.type.swap(new_symbol.type);
      return;
    }

    // With two bodies, an old function marked as inlined keeps its own silently, before any
    // comparison of types.
    if(old_symbol.type.get_bool(QUORVEL_ID("#inlined")))
      return;

    if(!base_type_eq(old_symbol.type, new_symbol.type, ns))
    {
      err_location(new_symbol.value);
      message_text << "error: duplicate definition of function `" << old_symbol.name << "'\n"
                   << "In module `" << old_symbol.module << "' and module `"
                   << new_symbol.module << "'";
      throw 0;
    }

    // Both bodies have equal types here. The first one stays in force and linking goes on, so this
    // is a warning and not an error.
    saved_location.make_nil();
    send_msg(2, "warning: function `" + old_symbol.name.as_string() + "' in module `" +
                  new_symbol.module.as_string() + "' is shadowed by a definition in module `" +
                  old_symbol.module.as_string() + "'");
    return;
  }

  if(!base_type_eq(old_symbol.type, new_symbol.type, ns))
  {
    const irep_idt old_followed = ns.follow(old_symbol.type).id();
    const irep_idt new_followed = ns.follow(new_symbol.type).id();
    const irep_idt old_id = old_symbol.type.id();
    const irep_idt new_id = new_symbol.type.id();

    // Follows the same idea as for type symbols: `extern int a[];` followed by `int a[10];` takes
    // the type with the size, and the reverse order keeps it. An old pointer also stands against a
    // new array without a size.
    if(old_followed == "incomplete_array" && new_followed == "array")
      old_symbol.type = new_symbol.type;
    else if(old_id == "incomplete_struct" && new_id == "struct")
      old_symbol.type = new_symbol.type;
    else if((old_followed == "array" && new_followed == "incomplete_array") ||
            (old_id == "struct" && new_id == "incomplete_struct") ||
            (old_followed == "pointer" && new_followed == "incomplete_array"))
    {
      // the old type says more
    }
    else
    {
      saved_location = new_symbol.location;
      message_text << "error: conflicting definition for variable `" << old_symbol.name << "'\n";
      both_sides("definition", to_string(old_symbol.type), old_symbol,
                 to_string(new_symbol.type), new_symbol);
      throw 0;
    }
  }

  // A unit that declares the object without `extern` defines it.
  if(!new_symbol.is_extern)
    old_symbol.is_extern = false;

  if(new_symbol.value.is_nil() || is_zero_initializer(new_symbol.value))
    return;

  // The first real initializer wins over a missing or default one: `int x;` followed by `int x =
  // 5;` ends with 5.
  if(old_symbol.value.is_nil() || is_zero_initializer(old_symbol.value))
  {
    old_symbol.value.swap(new_symbol.value);
    return;
  }

  // Two real initializers are accepted if they are equal, and the old one stays.
  if(!base_type_eq(old_symbol.value, new_symbol.value, ns))
  {
    err_location(new_symbol.value);
    message_text << "error: conflicting initializers for variable `" << old_symbol.name << "'\n";
    both_sides("value", to_string(old_symbol.value), old_symbol, to_string(new_symbol.value),
               new_symbol);
    throw 0;
  }
}

void c_linkt::both_sides(const char *what, const std::string &old_text,
                         const symbolt &old_symbol, const std::string &new_text,
                         const symbolt &new_symbol)
{
  // Appends to a message whose first line the caller has already written with its line break. The
  // caller throws afterwards.
  message_text << "old " << what << ": " << old_text << "\n"
               << "Module: " << old_symbol.module << "\n"
               << "new " << what << ": " << new_text << "\n"
               << "Module: " << new_symbol.module;
}

void c_linkt::move(symbolt &new_symbol)
{
  symbolt *old_symbol;
  // `move` returns true when the name is already present and then sets `old_symbol` to the
  // existing entry, so the pointer may be read only in that case.
  if(context.move(new_symbol, old_symbol))
    duplicate(*old_symbol, new_symbol);
}

bool c_link_type_eqt::base_type_eq_rec(const typet &type1, const typet &type2)
{
  // This pair is decided by the two ids alone, in either order; every other pair goes to the
  // general comparison. Being an override, it also applies wherever the base class calls this
  // method virtually.
  if((type1.id() == "struct" && type2.id() == "incomplete_struct") ||
     (type1.id() == "incomplete_struct" && type2.id() == "struct"))
    return true;
  return base_type_eqt::base_type_eq_rec(type1, type2);
}

bool c_link_type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  // A fresh comparer is made for each call, so nothing carries over between comparisons. `c_linkt`
  // itself uses `base_type_eq` and treats incomplete structures as cases of their own, because it
  // must know which side is complete.
  c_link_type_eqt type_eq(ns);
  return type_eq.base_type_eq_rec(type1, type2);
}
