// Function calls in the C type checker: a called name that nothing declares
// is declared on the spot (returning int, parameters unknown) with one
// warning; the function operand becomes the function symbol for a direct
// call or a dereference of the pointer otherwise; the arguments are counted
// and converted to the parameter types; and calls of the framework's
// built-in functions become the expressions that later stages understand.
#include <ansi-c/c_typecheck_base.h>

#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/symbol.h>

namespace
{
// The type of a built-in's expression.
enum class result_typet
{
  boolean,
  unsigned_int,
  declared // the call's type: the declared return type
};

// A built-in function whose call becomes an expression of its own.
struct builtint
{
  const char *identifier;
  std::size_t count;
  // The new expression's id; nullptr: the call becomes its first argument.
  const char *id;
  result_typet type;
  bool lvalue;
  const char *count_error;
};

constexpr result_typet boolean = result_typet::boolean;
constexpr result_typet unsigned_int = result_typet::unsigned_int;
constexpr result_typet declared = result_typet::declared;

const builtint builtins[] = {
  {"c::__ZANTHEK_same_object", 2, "same-object", boolean, false,
   "same_object expects two operands"},
  {"c::__ZANTHEK_buffer_size", 1, "buffer_size", unsigned_int, false,
   "buffer_size expects one operand"},
  // Both may be assigned to, so they are lvalues.
  {"c::__ZANTHEK_is_zero_string", 1, "is_zero_string", boolean, true,
   "is_zero_string expects one operand"},
  {"c::__ZANTHEK_zero_string_length", 1, "zero_string_length", unsigned_int, true,
   "zero_string_length expects one operand"},
  {"c::__ZANTHEK_POINTER_OFFSET", 1, "pointer_offset", declared, false,
   "pointer_offset expects one argument"},
  {"c::__ZANTHEK_POINTER_OBJECT", 1, "pointer_object", declared, false,
   "pointer_object expects one argument"},
  {"c::__ZANTHEK_isnan", 1, "isnan", boolean, false, "isnan expects one operand"},
  {"c::__ZANTHEK_isfinite", 1, "isfinite", boolean, false, "isfinite expects one operand"},
  {"c::__ZANTHEK_abs", 1, "abs", declared, false, "abs-functions expect one operand"},
  {"c::__ZANTHEK_labs", 1, "abs", declared, false, "abs-functions expect one operand"},
  {"c::__ZANTHEK_fabs", 1, "abs", declared, false, "abs-functions expect one operand"},
  {"c::__ZANTHEK_fabsf", 1, "abs", declared, false, "abs-functions expect one operand"},
  {"c::__ZANTHEK_fabsl", 1, "abs", declared, false, "abs-functions expect one operand"},
  {"c::__ZANTHEK_isinf", 1, "isinf", boolean, false, "isinf expects one operand"},
  {"c::__ZANTHEK_isnormal", 1, "isnormal", boolean, false, "isnormal expects one operand"},
  {"c::__ZANTHEK_sign", 1, "sign", boolean, false, "sign expects one operand"},
  {"c::__builtin_expect", 2, nullptr, declared, false, "__builtin_expect expects two arguments"},
};

const builtint *find_builtin(const irep_idt &identifier)
{
  for(const builtint &builtin : builtins)
    if(identifier == builtin.identifier)
      return &builtin;
  return nullptr;
}
}

void c_typecheck_baset::typecheck_side_effect_function_call(side_effect_expr_function_callt &expr)
{
  if(expr.operands().size() != 2)
  {
    err_location(expr);
    throw "function_call side effect expects two operands";
  }

  exprt &f = expr.function();

  if(f.id() == "symbol")
  {
    replace_symbol(f);
    const irep_idt identifier = f.get("identifier");

    // Looked up through the namespace: a function that a second table
    // declares is declared, also for the expression entry.
    const symbolt *existing;
    if(lookup(identifier, existing))
    {
      code_typet type;
      type.id("code");
      type.set("#incomplete", 1L);
      type.return_type() = int_type();

      symbolt declared;
      declared.name = identifier;
      declared.base_name = identifier.as_string().substr(3);
      declared.location = static_cast<const locationt &>(expr.find("#location"));
      declared.type = type;
      declared.value.make_nil();

      symbolt *entered;
      const bool existed = move_symbol(declared, entered);
      QUORVEL_ASSERT_MSG(!existed, "an undeclared function is new to the table");
      (void)entered;

      err_location(f);
      message_text << "function `" << identifier << "' is not declared";
      warning();
    }
  }

  typecheck_expr(f);

  const typet function_type = follow(f.type());
  if(function_type.id() != "pointer")
  {
    err_location(f);
    message_text << "expected function/function pointer as argument but got `"
                 << to_string(function_type) << "'";
    throw 0;
  }

  if(f.id() == "address_of" && f.get_bool("#implicit") && f.operands().size() == 1)
  {
    exprt function = f.op0();
    f.swap(function);
  }
  else
  {
    exprt dereference("dereference", function_type.subtype());
    dereference.set("#implicit", 1L);
    const irept &location = f.find("#location");
    if(location.is_not_nil())
      dereference.add("#location") = location;
    dereference.move_to_operands(f);
    f.swap(dereference);
  }

  // A name for a function type still counts as a function type.
  const typet code = follow(f.type());
  if(code.id() != "code")
  {
    err_location(f);
    throw "expected code as argument";
  }

  expr.type() = to_code_type(code).return_type();

  typecheck_function_call_arguments(expr);

  if(f.id() != "symbol")
    return;

  const builtint *builtin = find_builtin(f.get("identifier"));
  if(builtin == nullptr)
    return;

  exprt::operandst &arguments = expr.arguments();
  if(arguments.size() != builtin->count)
  {
    // Every count error names the call's place.
    err_location(f);
    throw builtin->count_error;
  }

  if(builtin->id == nullptr)
  {
    exprt first = arguments.front();
    expr.swap(first);
    return;
  }

  typet type;
  if(builtin->type == boolean)
    type = typet("bool");
  else if(builtin->type == unsigned_int)
    type = uint_type();
  else
    type = expr.type();

  exprt result(builtin->id, type);
  result.operands() = arguments;
  if(builtin->lvalue)
    result.set("#lvalue", 1L);
  expr.swap(result);
}

void c_typecheck_baset::typecheck_function_call_arguments(side_effect_expr_function_callt &expr)
{
  const exprt &f = expr.function();
  const code_typet &code = to_code_type(follow(f.type()));
  const code_typet::argumentst &parameters = code.arguments();
  exprt::operandst &arguments = expr.arguments();

  if(!code.get_bool("#incomplete"))
  {
    if(code.find("arguments").get_bool("ellipsis"))
    {
      if(arguments.size() < parameters.size())
      {
        err_location(expr);
        throw "not enough arguments";
      }
    }
    else if(arguments.size() != parameters.size())
    {
      err_location(expr);
      message_text << "wrong number of arguments: expected " << parameters.size()
                   << ", but got " << arguments.size();
      throw 0;
    }
  }

  for(std::size_t i = 0; i < arguments.size(); i++)
  {
    exprt &argument = arguments[i];

    if(i < parameters.size())
    {
      const typet &type = parameters[i].type();
      if(type.id() == "bool" && argument.id() == "sideeffect" &&
         argument.get("statement") == "assign" && argument.type().id() != "bool")
      {
        err_location(expr);
        message_text << "assignment where Boolean argument is expected";
        warning();
      }
      implicit_typecast(argument, type);
    }
    else
    {
      // Matched by no parameter: an array goes as a pointer to void.
      const irep_idt &id = follow(argument.type()).id();
      if(id == "array" || id == "incomplete_array")
        implicit_typecast(argument, gen_pointer_type(typet("empty")));
    }
  }
}
