/*
 * Completes a linked symbol table in two steps: the library models are added first, then one walk
 * over the table looks for C objects that are still extern and whose type is still an incomplete
 * array. For such an object the walk prints a warning and overwrites the type symbol behind it
 * with an array of size `infinity`. Both steps change the caller's table directly, and a failure
 * of the first one keeps the second from running.
 */
#include <ansi-c/c_final.h>

#include <util/invariant.h>
#include <util/namespace.h>

#include <ansi-c/add_zanthek_library.h>

bool c_final(contextt &context, message_handlert &message_handler)
{
  // The models come first so that the walk below also covers whatever symbols they bring into the
  // table.
  if(add_zanthek_library(context, message_handler))
    return true;
  // The result can be dropped because this function returns false on its one normal exit; a
  // missing type symbol leaves it as an exception.
  add_external_objects(context, message_handler);
  return false;
}

bool add_external_objects(contextt &context, message_handlert &message_handler)
{
  const namespacet ns(context);
  messaget message(message_handler);

  // The loop replaces types inside existing entries but adds and removes none, so its iterators
  // stay valid.
  for(auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;
    // `is_extern` is tested after linking, where `c_link` clears it as soon as one unit declares
    // the object without `extern`. Such an object counts as defined and is skipped here.
    if(symbol.mode != "C" || !symbol.is_extern || symbol.is_type)
      continue;

    // The object's own type is just a reference to a type symbol, so it has to be followed before
    // the array kind can be seen.
    const typet &followed = ns.follow(symbol.type);
    if(followed.id() != "incomplete_array")
      continue;

    // The checker gives every array object a type symbol of its own.
    QUORVEL_ASSERT_MSG(symbol.type.id() == "symbol", "symbol.type.id()==\"symbol\"");

    const irep_idt &shown = symbol.pretty_name.empty() ? symbol.name : symbol.pretty_name;
    message.print(2,
                  "symbol `" + shown.as_string() + "' is declared extern but never defined. " +
                    "The object will be modeled as an array of infinite size.",
                  -1, symbol.location);

    // The new type is built completely on the side, since its element type is read through
    // `followed`, which describes the very type that is overwritten at the end. For `extern int
    // a[];` the result is an array with subtype `int` and size `infinity`.
    typet array(QUORVEL_ID("array"));
    array.subtype() = followed.subtype();
    array.add(QUORVEL_ID("size")) = irept(QUORVEL_ID("infinity"));

    const irep_idt &identifier = symbol.type.get(QUORVEL_ID("identifier"));
    contextt::symbolst::iterator type_symbol = context.symbols.find(identifier);
    if(type_symbol == context.symbols.end())
      throw "symbol not found: `" + identifier.as_string() + "'";
    // From here on the type symbol is a complete array, so another extern object naming the same
    // type symbol is skipped by the test above and brings no second warning.
    type_symbol->second.type = array;
  }

  return false;
}
