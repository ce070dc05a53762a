/*
 * Rewrites parse trees in place for the type checker: a declaration leads to its type and value,
 * and types, expressions and statements recurse into one another. A type goes through the
 * specifier reader first and then has its parts converted. Errors travel as exceptions up to
 * run_conversion, which reports them and returns true. A tree must be converted once only, because
 * the prefix is put in front of whatever name is there: a second pass would turn c::x into
 * c::c::x. Declarations of the kept prelude are first looked up in a static table, so their
 * converted form carries over between calls.
 */
#include <ansi-c/ansi_c_convert.h>

#include <util/config.h>
#include <util/invariant.h>

#include <ansi-c/ansi_c_convert_type.h>
#include <ansi-c/ansi_c_parse.h>

#include <sstream>
#include <unordered_map>

void ansi_c_convertt::convert(ansi_c_parse_treet &parse_tree)
{
  for(exprt &declaration : parse_tree.declarations)
    convert_declaration(to_ansi_c_declaration(declaration));
}

void ansi_c_convertt::convert_declaration(ansi_c_declarationt &declaration)
{
  // The type comes first because its conversion takes the storage words out of the tree and
  // gathers them in `storage`; the flags set below are what keeps them.
  c_storage_spect storage;
  convert_type(declaration.type(), storage);

  declaration.set_is_inline(storage.is_inline);
  declaration.set_is_static(storage.is_static);
  declaration.set_is_extern(storage.is_extern);
  declaration.set_is_register(storage.is_register);

  // to_symbol reads is_macro, so a typedef gets neither static nor thread-local lifetime.
  if(declaration.get_is_typedef())
    declaration.set_is_macro(true);

  // Must be the same prefix as in convert_symbol, or uses of the name would not match it: f
  // becomes c::f in both places.
  declaration.set_name(prefix + declaration.get_name().as_string());

  exprt &value = declaration.value();
  if(value.is_nil())
    return;

  // A function declarator with an initializer (`int f(void) = 3;`) keeps
  // its value as an expression: the type checker refuses it.
  if(declaration.type().id() == "code" && value.id() == "code")
    convert_code(to_code(value));
  else
    convert_expr(value);
}

void ansi_c_convertt::convert_symbol(irept &symbol)
{
  symbol.set(QUORVEL_ID("identifier"), prefix + symbol.get(QUORVEL_ID("identifier")).as_string());
  symbol.remove(QUORVEL_ID("#id_class"));
  symbol.remove(QUORVEL_ID("#base_name"));
}

void ansi_c_convertt::convert_expr(exprt &expr)
{
  if(expr.has_operands())
    for(exprt &operand : expr.operands())
      convert_expr(operand);

  const irep_idt &id = expr.id();
  if(id == "symbol")
    convert_symbol(expr);
  else if(id == "sizeof")
  {
    // With an operand, as in `sizeof x`, the loop above has done the work; only the form without
    // one carries its type in sizeof-type.
    if(!expr.has_operands())
      convert_type(static_cast<typet &>(expr.add(QUORVEL_ID("sizeof-type"))));
  }
  else if(id == "builtin_va_arg" || id == "typecast")
    convert_type(expr.type());
  else if(id == "builtin_offsetof")
    convert_type(static_cast<typet &>(expr.add(QUORVEL_ID("offsetof_type"))));
  else if(id == "forall" || id == "exists")
  {
    // The bound variable's declaration: its type, and its name as the
    // body's uses of it now have it.
    convert_type(expr.type());
    expr.set(QUORVEL_ID("name"), prefix + expr.get(QUORVEL_ID("name")).as_string());
  }
}

void ansi_c_convertt::convert_type(typet &type)
{
  c_storage_spect storage;
  convert_type(type, storage);
}

void ansi_c_convertt::convert_type(typet &type, c_storage_spect &storage)
{
  {
    ansi_c_convert_typet specifiers(*get_message_handler());
    specifiers.read(type);
    specifiers.write(type);
    storage = specifiers.c_storage_spec;
  }

  // Read only now, since write has replaced the tree: a merged_type of words has become, say, a
  // signedbv, which needs no further work.
  const irep_idt &id = type.id();

  if(id == "pointer" || id == "array" || id == "incomplete_array")
  {
    // For `static int *p` the word static stands under the pointer; merging `inner` into `storage`
    // carries it out to the declaration of p.
    c_storage_spect inner;
    convert_type(type.subtype(), inner);
    storage |= inner;
    if(id == "array")
      convert_expr(static_cast<exprt &>(type.add(QUORVEL_ID("size"))));
  }
  else if(id == "c_bitfield")
  {
    convert_type(type.subtype());
    convert_expr(static_cast<exprt &>(type.add(QUORVEL_ID("size"))));
  }
  else if(id == "symbol")
    convert_symbol(type);
  else if(id == "code")
    convert_code_type(type, storage);
  else if(id == "struct" || id == "union")
    convert_components(type);
  else if(id == "type_of")
  {
    // The subtype slot holds either an expression or a type; the cast goes through irept, the base
    // that both share.
    if(type.get_bool(QUORVEL_ID("#is_expression")))
      convert_expr(static_cast<exprt &>(static_cast<irept &>(type.subtype())));
    else
      convert_type(type.subtype());
  }
  else if(id == "c_enum" || id == "incomplete_c_enum")
    type.set(QUORVEL_ID("width"), std::to_string(config.ansi_c.int_width));
}

void ansi_c_convertt::convert_code_type(typet &type, c_storage_spect &storage)
{
  // The return type is converted while it is still the subtype, then moved to return_type; the
  // swap leaves an emptied subtype behind, which is removed.
  c_storage_spect inner;
  convert_type(type.subtype(), inner);
  storage |= inner;
  type.add(QUORVEL_ID("return_type")).swap(type.subtype());
  type.remove(QUORVEL_ID("subtype"));

  irept &arguments = type.add(QUORVEL_ID("arguments"));
  irept::subt &entries = arguments.get_sub();
  // A trailing ellipsis becomes a flag and leaves the list: `(int, ...)` keeps one entry, with
  // ellipsis set to 1. One still met in the loop below is therefore misplaced and is an error.
  if(!entries.empty() && entries.back().id() == "ansi_c_ellipsis")
  {
    arguments.set(QUORVEL_ID("ellipsis"), QUORVEL_ID("1"));
    entries.pop_back();
  }

  for(irept &entry : entries)
  {
    if(entry.id() == "ansi_c_ellipsis")
      throw "ellipsis only allowed as last argument";
    if(entry.id() != "declaration")
      throw std::string("unexpected argument: ") + entry.id_string();

    ansi_c_declarationt &parameter =
      to_ansi_c_declaration(static_cast<exprt &>(entry));
    convert_type(parameter.type());

    // The argument is built apart and swapped in last, because `parameter` is a reference into
    // `entry`. Its #identifier has the prefix that uses of the parameter in the body get.
    irept argument(QUORVEL_ID("argument"));
    argument.add(QUORVEL_ID("type")).swap(parameter.type());
    argument.set(QUORVEL_ID("#base_name"), parameter.get_base_name());
    argument.add(QUORVEL_ID("#location")) = parameter.find(QUORVEL_ID("#location"));
    argument.set(QUORVEL_ID("#identifier"), prefix + parameter.get_name().as_string());
    entry.swap(argument);
  }
}

void ansi_c_convertt::convert_components(typet &type)
{
  for(irept &entry : type.add(QUORVEL_ID("components")).get_sub())
  {
    QUORVEL_ASSERT_MSG(entry.id() == "declaration", "component.id()==\"declaration\"");
    ansi_c_declarationt &member = to_ansi_c_declaration(static_cast<exprt &>(entry));

    irept component(QUORVEL_ID("component"));
    component.add(QUORVEL_ID("#location")) = member.find(QUORVEL_ID("#location"));
    // Member names take no prefix, unlike symbols, and storage words in a member's type are
    // dropped.
    component.set(QUORVEL_ID("name"), member.get_base_name());
    component.set(QUORVEL_ID("pretty_name"), member.get_base_name());
    irept &component_type = component.add(QUORVEL_ID("type"));
    component_type.swap(member.type());
    convert_type(static_cast<typet &>(component_type));
    entry.swap(component);
  }
}

namespace
{
// An operand that must be a statement.
codet &statement_operand(exprt &operand)
{
  QUORVEL_ASSERT_MSG(operand.id() == "code", "expr.id()==\"code\"");
  return to_code(operand);
}
}

void ansi_c_convertt::convert_code(codet &code)
{
  const irep_idt &statement = code.get_statement();
  const std::size_t count = code.has_operands() ? code.operands().size() : 0;

  if(statement == "expression")
  {
    QUORVEL_ASSERT_MSG(count == 1, "code.operands().size()==1");
    convert_expr(code.op0());
  }
  else if(statement == "decl")
  {
    QUORVEL_ASSERT_MSG(count == 1 || count == 2,
                       "code.operands().size()==1 || code.operands().size()==2");
    convert_expr(code.op0());
    if(count == 2)
      convert_expr(code.op1());
  }
  else if(statement == "label")
  {
    QUORVEL_ASSERT_MSG(count == 1, "code.operands().size()==1");
    convert_code(statement_operand(code.op0()));
    if(code.find(QUORVEL_ID("case")).is_not_nil())
      convert_expr(static_cast<exprt &>(code.add(QUORVEL_ID("case"))));
  }
  else if(statement == "block" || statement == "decl-block")
  {
    if(code.has_operands())
      for(exprt &operand : code.operands())
        convert_code(statement_operand(operand));
  }
  else if(statement == "ifthenelse")
  {
    QUORVEL_ASSERT_MSG(count == 2 || count == 3,
                       "code.operands().size()==2 || code.operands().size()==3");
    convert_expr(code.op0());
    convert_code(statement_operand(code.op1()));
    if(count == 3)
      convert_code(statement_operand(code.op2()));
  }
  else if(statement == "while" || statement == "dowhile" || statement == "switch")
  {
    QUORVEL_ASSERT_MSG(count == 2, "code.operands().size()==2");
    convert_expr(code.op0());
    convert_code(statement_operand(code.op1()));
  }
  else if(statement == "for")
  {
    // The four operands are there even when the source omits some; an omitted one is nil. The body
    // has no nil test, since it must be a statement.
    QUORVEL_ASSERT_MSG(count == 4, "code.operands().size()==4");
    if(code.op0().is_not_nil())
      convert_code(statement_operand(code.op0()));
    if(code.op1().is_not_nil())
      convert_expr(code.op1());
    if(code.op2().is_not_nil())
    {
      convert_expr(code.op2());
      // The step has to end up as a statement: `i++` is moved under a new expression statement,
      // which then takes its place in op2.
      codet iteration(QUORVEL_ID("expression"));
      iteration.move_to_operands(code.op2());
      code.op2().swap(iteration);
    }
    convert_code(statement_operand(code.op3()));
  }
  else if(statement == "return")
  {
    if(count == 1)
      convert_expr(code.op0());
  }
  else if(statement == "break" || statement == "goto" || statement == "continue" ||
          statement == "skip" || statement == "asm")
  {
  }
  else
  {
    // The text waits in message_text; the throw leads to run_conversion, whose handler for int
    // sends it.
    err_location(code);
    message_text << "unexpected statement during conversion: " << statement;
    throw 0;
  }
}

namespace
{
// Runs `convert` on a fresh converter and turns the exceptions thrown here into the result: false
// on success, true after an error. What was converted before the throw stays converted.
template <typename convertt>
bool run_conversion(message_handlert &message_handler, convertt convert)
{
  ansi_c_convertt converter(message_handler);
  converter.prefix = "c::";

  try
  {
    convert(converter);
    return false;
  }
  catch(int)
  {
    // The specifier reader has sent its own message; a statement error
    // is in the converter's text.
    converter.error();
  }
  catch(const char *message)
  {
    converter.send_msg(1, message);
  }
  catch(const std::string &message)
  {
    converter.send_msg(1, message);
  }
  return true;
}
}

namespace
{
// Passes messages on and counts them.
class counting_handlert : public message_handlert
{
public:
  explicit counting_handlert(message_handlert &to) : to(to) {}
  // Both overloads count, because a message that slipped past would let its declaration be kept
  // and then stay silent in later units.
  void print(unsigned level, const std::string &message) override
  {
    count++;
    to.print(level, message);
  }
  void print(unsigned level, const std::string &message, int sequence_number,
             const locationt &location) override
  {
    count++;
    to.print(level, message, sequence_number, location);
  }
  std::size_t count = 0;

private:
  message_handlert &to;
};

// The data model, which conversion reads for the widths and signedness of
// the C types.
std::string data_model_key()
{
  const auto &c = config.ansi_c;
  std::ostringstream key;
  // A braced list needs one element type, hence the casts. The space after each number keeps
  // neighbours apart: 1, 12 and 11, 2 give different keys.
  for(unsigned n : {c.int_width, c.long_int_width, c.char_width, c.short_int_width,
                    c.long_long_int_width, c.pointer_width, c.single_width, c.double_width,
                    c.long_double_width, c.pointer_diff_width, c.word_size,
                    unsigned(c.char_is_unsigned), unsigned(c.fixed_for_float), c.rounding_mode,
                    c.alignment, c.endianness, c.target, c.library,
                    unsigned(c.use_string_abstraction)})
    key << n << ' ';
  return key.str();
}

// The prelude's declarations as converted, for every translation unit
// that starts with them: converting is the same work on the same trees
// each time. Kept for one kept prelude and data model, and only for
// declarations whose conversion said nothing.
struct converted_preludet
{
  std::uint64_t prelude = 0;
  std::string data_model;
  std::unordered_map<const void *, exprt> converted; // by the unconverted tree
};

converted_preludet &converted_prelude()
{
  static converted_preludet kept;
  return kept;
}
}

bool ansi_c_convert(ansi_c_parse_treet &parse_tree, const std::string &,
                    message_handlert &message_handler)
{
  converted_preludet &kept = converted_prelude();
  const std::string data_model = data_model_key();
  // Entries are keyed by address, which a tree of another prelude could reuse, and their types
  // depend on the configured widths, so a change of either empties the table.
  if(kept.prelude != kept_prelude_number() || kept.data_model != data_model)
  {
    kept.converted.clear();
    kept.prelude = kept_prelude_number();
    kept.data_model = data_model;
  }
  counting_handlert counter(message_handler);
  return run_conversion(counter, [&](ansi_c_convertt &converter) {
    for(exprt &declaration : parse_tree.declarations)
    {
      if(!is_kept_prelude_declaration(declaration))
      {
        converter.convert_declaration(to_ansi_c_declaration(declaration));
        continue;
      }
      // Taken before conversion, which rewrites `declaration`: the next unit comes with the
      // unconverted tree and must find it under this address.
      const void *tree = &declaration.read();
      auto done = kept.converted.find(tree);
      if(done != kept.converted.end())
      {
        declaration = done->second;
        continue;
      }
      // An unchanged count means the conversion was silent. A declaration that caused a message is
      // not kept, so each unit reports it again; one that throws does not reach emplace.
      const std::size_t said = counter.count;
      converter.convert_declaration(to_ansi_c_declaration(declaration));
      if(counter.count == said)
        kept.converted.emplace(tree, declaration);
    }
  });
}

bool ansi_c_convert(exprt &expr, const std::string &, message_handlert &message_handler)
{
  return run_conversion(message_handler,
                        [&expr](ansi_c_convertt &converter) { converter.convert_expr(expr); });
}
