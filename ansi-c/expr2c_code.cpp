// Statements as indented C-like text. Some forms are not plain C (upper-case
// pseudo-calls, a call without its semicolon, an assertion without its line
// end); they are kept as they are, since stored texts must stay the same.
#include <ansi-c/expr2c_class.h>

std::string expr2ct::indent_str(unsigned n)
{
  return std::string(n, ' ');
}

// Statements reach their printers by name and operand count together. The counts tested here are
// the precondition of printers that read op0() to op3() without looking again, so such a printer
// must not be called from elsewhere without the same test. Where no count is tested, the printer
// either loops over the operands, hands the statement on whole or ignores them.
std::string expr2ct::convert_code(const codet &src, unsigned indent)
{
  const irep_idt &statement = src.get_statement();
  const std::size_t count = src.operands().size();

  if(statement == "expression")
    return convert_code_expression(src, indent);
  if(statement == "block")
    return convert_code_block(src, indent);
  // The first operand is the value switched on and the rest are bodies; a switch with one operand
  // still prints its empty braces.
  if(statement == "switch" && count >= 1)
    return convert_code_switch(src, indent);
  if(statement == "for" && count == 4)
    return convert_code_for(src, indent);
  if(statement == "while" && count == 2)
    return convert_code_while(src, indent);
  if(statement == "dowhile" && count == 2)
    return convert_code_dowhile(src, indent);
  if(statement == "ifthenelse" && (count == 2 || count == 3))
    return convert_code_ifthenelse(src, indent);
  if(statement == "return" && count <= 1)
    return convert_code_return(src, indent);
  if(statement == "goto")
    return convert_code_goto(src, indent);
  if(statement == "label" && count == 1)
    return convert_code_label(src, indent);
  if(statement == "decl" && (count == 1 || count == 2))
    return convert_code_decl(src, indent);
  if(statement == "assign")
    return convert_code_assign(src, indent);
  if(statement == "init")
    return convert_code_init(src, indent);
  if(statement == "function_call" && count == 3)
    return convert_code_function_call(to_code_function_call(src), indent);
  if(statement == "printf")
    return convert_code_printf(src, indent);
  if(statement == "input")
    return convert_code_input(src, indent);
  if(statement == "assume" && count == 1)
    return convert_code_assume(src, indent);
  if(statement == "assert" && count == 1)
    return convert_code_assert(src, indent);
  if(statement == "lock" && count == 1)
    return convert_code_lock(src, indent);
  if(statement == "unlock" && count == 1)
    return convert_code_unlock(src, indent);
  if(statement == "free" && count == 1)
    return convert_code_free(src, indent);
  if(statement == "break")
    return convert_code_break(src, indent);
  if(statement == "continue")
    return convert_code_continue(src, indent);
  if(statement == "asm")
    return convert_code_asm(src, indent);
  if(statement == "skip")
    return indent_str(indent) + ";\n";

  // Unknown statements land here, and so do known ones with a wrong operand count, such as a while
  // with one operand. This text gets neither indentation nor a line end.
  return convert_norep(src);
}

std::string expr2ct::convert_nested(const exprt &src, unsigned indent)
{
  // Only statements have a statement text.
  if(src.id() != "code")
    return convert_norep(src);
  // to_code is a plain cast, so the id test above has to come first. A nil body would fail that
  // test and print in the fallback form, which is why the loops and the if handle nil before they
  // call this.
  return convert_code(to_code(src), indent);
}

std::string expr2ct::convert_code_expression(const codet &src, unsigned indent)
{
  // Anything but exactly one operand prints the whole statement in the fallback form, here with
  // indentation and semicolon like a proper expression.
  const std::string text = src.operands().size() == 1 ? convert(src.op0()) : convert_norep(src);
  return indent_str(indent) + text + ";\n";
}

std::string expr2ct::convert_code_block(const codet &src, unsigned indent)
{
  // Braces stand two blanks left of the statements, so never below 2.
  if(indent < 2)
    indent = 2;
  // The clamp matters because indent is unsigned: 0 - 2 would wrap to a huge count of blanks. With
  // indent 2 the braces stand at column 0 and the statements at column 2.
  std::string text = indent_str(indent - 2) + "{\n";
  for(const exprt &op : src.operands())
  {
    // Since a block puts its braces two blanks left of the indent it is given, an inner block
    // needs indent + 2. Inside a block at indent 2 it gets 4, so its braces line up with its
    // sibling statements at column 2.
    if(op.id() == "code" && to_code(op).get_statement() == "block")
      text += convert_code_block(to_code(op), indent + 2);
    else
      text += convert_nested(op, indent);
  }
  return text + indent_str(indent - 2) + "}\n";
}

std::string expr2ct::convert_code_switch(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent) + "switch(" + convert(src.op0()) + ")\n";
  text += indent_str(indent) + "{\n";
  const exprt::operandst &ops = src.operands();
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    // A body block loses its own braces, as the switch has printed them already; its statements
    // move up into them at indent + 2. An operand that is no block prints in the fallback form.
    if(ops[i].id() == "code" && to_code(ops[i]).get_statement() == "block")
    {
      for(const exprt &statement : ops[i].operands())
        text += convert_nested(statement, indent + 2);
    }
    else
      text += convert_norep(ops[i]);
  }
  return text + indent_str(indent) + "}\n";
}

// Operands are the initialisation, the condition, the step and the body, and each may be nil. A
// nil header part leaves just its semicolon, so four nils at indent 0 give "for(;;);" and then a
// blank line.
std::string expr2ct::convert_code_for(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent) + "for(";
  if(src.op0().is_not_nil())
    text += convert(src.op0());
  text += ";";
  if(src.op1().is_not_nil())
    text += " " + convert(src.op1());
  text += ";";
  if(src.op2().is_not_nil())
    text += " " + convert(src.op2());
  if(src.op3().is_nil())
    text += ");\n";
  else
    text += ")\n" + convert_nested(src.op3(), indent + 2);
  return text + "\n";
}

std::string expr2ct::convert_code_while(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent) + "while(" + convert(src.op0());
  if(src.op1().is_nil())
    text += ");\n";
  else
    text += ")\n" + convert_nested(src.op1(), indent + 2);
  return text + "\n";
}

// A nil body keeps the loop on one line, "do; while(c);". Otherwise the body comes first on lines
// of its own and the "while" needs the indentation again. The two line ends close the loop and
// leave a blank line after it.
std::string expr2ct::convert_code_dowhile(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent);
  if(src.op1().is_nil())
    text += "do; ";
  else
    text += "do\n" + convert_nested(src.op1(), indent + 2) + indent_str(indent);
  return text + "while(" + convert(src.op0()) + ");\n\n";
}

std::string expr2ct::convert_code_ifthenelse(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent) + "if(" + convert(src.op0()) + ")\n";
  // A nil branch prints as an empty statement, so that a following "else" still has something
  // before it. A nil third operand counts as no else at all.
  if(src.op1().is_nil())
    text += indent_str(indent + 2) + ";\n";
  else
    text += convert_nested(src.op1(), indent + 2);
  if(src.operands().size() == 3 && src.op2().is_not_nil())
    text += indent_str(indent) + "else\n" + convert_nested(src.op2(), indent + 2);
  return text + "\n";
}

std::string expr2ct::convert_code_return(const codet &src, unsigned indent)
{
  std::string text = indent_str(indent) + "return";
  if(src.operands().size() == 1)
    text += " " + convert(src.op0());
  return text + ";\n";
}

std::string expr2ct::convert_code_goto(const codet &src, unsigned indent)
{
  return indent_str(indent) + "goto " + src.get(QUORVEL_ID("destination")).as_string() + ";\n";
}

// Label names are the keys of the "labels" subtree, case values are the operands of the "case"
// subtree, and default is a flag. One statement may carry all of them, printed in that order, each
// on its own line at the statement's indentation.
std::string expr2ct::convert_code_label(const codet &src, unsigned indent)
{
  std::string lines;
  for(const auto &label : src.find(QUORVEL_ID("labels")).get_named_sub())
    lines += indent_str(indent) + label.first.as_string() + ":\n";
  for(const exprt &value : static_cast<const exprt &>(src.find(QUORVEL_ID("case"))).operands())
    lines += indent_str(indent) + "case " + convert(value) + ":\n";
  if(src.get_bool(QUORVEL_ID("default")))
    lines += indent_str(indent) + "default:\n";
  // One blank line goes before the whole group, not before each label: case 1 with default at
  // indent 2 gives "\n  case 1:\n  default:\n".
  if(!lines.empty())
    lines.insert(0, "\n");
  return lines + convert_nested(src.op0(), indent);
}

// The declared type is taken from the symbol, and its text goes whole before the name; no part of
// it moves behind the name as in a C declarator.
std::string expr2ct::convert_code_decl(const codet &src, unsigned indent)
{
  std::string text =
    indent_str(indent) + convert(src.op0().type()) + " " + convert(src.op0());
  if(src.operands().size() == 2)
    text += " = " + convert(src.op1());
  return text + ";\n";
}

// Precedence 2 and the full-parentheses flag match what convert_side_effect passes for an
// assignment inside an expression.
std::string expr2ct::convert_code_assign(const codet &src, unsigned indent)
{
  return indent_str(indent) + convert_binary(src, "=", 2, true) + ";\n";
}

std::string expr2ct::convert_code_init(const codet &src, unsigned indent)
{
  return indent_str(indent) + "INIT " + convert_binary(src, "=", 2, true) + ";";
}

// The operands are the destination, the function and an expression that holds the arguments as its
// own operands. A nil destination means the result is dropped, so the text is "f(y)" instead of
// "x=f(y)". The indentation is ignored.
std::string expr2ct::convert_code_function_call(const code_function_callt &src, unsigned)
{
  std::string text;
  if(src.op0().is_not_nil())
    text += convert(src.op0()) + "=";
  return text + convert(src.op1()) + "(" + join_operands(src.op2()) + ")";
}

std::string expr2ct::convert_code_printf(const codet &src, unsigned indent)
{
  // All operands of the statement are arguments here, unlike a function call, whose arguments sit
  // one level down in op2.
  return indent_str(indent) + "PRINTF(" + join_operands(src) + ");";
}

std::string expr2ct::convert_code_input(const codet &src, unsigned indent)
{
  return indent_str(indent) + "INPUT(" + join_operands(src) + ");";
}

std::string expr2ct::convert_code_assume(const codet &src, unsigned indent)
{
  return indent_str(indent) + "assume(" + convert(src.op0()) + ");";
}

std::string expr2ct::convert_code_assert(const codet &src, unsigned indent)
{
  return indent_str(indent) + "assert(" + convert(src.op0()) + ");";
}

std::string expr2ct::convert_code_lock(const codet &src, unsigned indent)
{
  return indent_str(indent) + "LOCK(" + convert(src.op0()) + ");";
}

std::string expr2ct::convert_code_unlock(const codet &src, unsigned indent)
{
  return indent_str(indent) + "UNLOCK(" + convert(src.op0()) + ");";
}

std::string expr2ct::convert_code_free(const codet &src, unsigned indent)
{
  return indent_str(indent) + "FREE(" + convert(src.op0()) + ");";
}

std::string expr2ct::convert_code_break(const codet &, unsigned indent)
{
  return indent_str(indent) + "break;\n";
}

std::string expr2ct::convert_code_continue(const codet &, unsigned indent)
{
  return indent_str(indent) + "continue;\n";
}

// The assembler text is not printed, so every asm statement reads the same.
std::string expr2ct::convert_code_asm(const codet &, unsigned indent)
{
  return indent_str(indent) + "asm();\n";
}
