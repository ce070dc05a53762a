// Helpers for the instrumenter tests: the tool's command line, a message
// handler that keeps what it is sent, a value-set stand-in with scripted
// answers, and a compact text form of expressions and programs for shape
// goldens (symbols print by the last part of their name, so
// "__quorvel::PROB0::prres0" is "prres0" and "c::main::1::x" is "x").
#ifndef QUORVEL_TESTS_QUORVEL_INSTRUMENTER_TEST_UTIL_H
#define QUORVEL_TESTS_QUORVEL_INSTRUMENTER_TEST_UTIL_H

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <pointer-analysis/value_sets.h>
#include <util/arith_tools.h>
#include <util/cmdline.h>
#include <util/message.h>
#include <util/std_code.h>

namespace quorvel_test
{
// The option grammar that cmdlinet::parse reads: a bare character is a short option, a name in
// parentheses is a long one, and a colon after either means that it takes a value. So "(bound):"
// needs a value while "(absolute)" is a plain flag. An option missing from this string makes
// command_line throw.
inline const char *option_string()
{
  return "?hb:(help)(version)(no-pointer-checks)(instrumenter):(ndet-model):(check):(absolute)"
         "(error):(log)(no-heuristics)(path-length-threshold):(force-cover):(no-path-slicing):"
         "(bound):(no-restore)(no-covering)(no-rename)(checker):(use-arrays)(no-skip)"
         "(check-callstack)(do-ifs)(templates)";
}

// The command line of the tool with the given options and one file.
inline cmdlinet command_line(const std::vector<std::string> &options = {})
{
  // Element 0 stands for the program name, which parse skips; real arguments start at index 1.
  std::vector<const char *> argv{"quorvel"};
  // Iterating by reference matters: argv keeps the c_str() pointers, which must stay valid until
  // parse has run. A by-value loop variable would leave them dangling.
  for(const auto &o : options)
    argv.push_back(o.c_str());
  // The file comes last, so an option that takes a value must be given with it, as in {"--bound",
  // "3"}. With "--bound" alone at the end, "program.gb" would be taken as its value.
  argv.push_back("program.gb");
  cmdlinet cmdline;
  // parse returns true on failure. The exception is a plain const char *, so a handler for
  // std::exception does not catch it.
  if(cmdline.parse(static_cast<int>(argv.size()), argv.data(), option_string()))
    throw "bad test command line";
  return cmdline;
}

inline typet pointer_to(const typet &t)
{
  typet p("pointer");
  p.subtype() = t;
  return p;
}

// The result takes its type from the pointer's subtype, so the argument has to be typed as
// pointer_to builds it.
inline exprt deref(const exprt &pointer)
{
  exprt d("dereference", pointer.type().subtype());
  d.copy_to_operands(pointer);
  return d;
}

class collecting_handlert : public message_handlert
{
public:
  using message_handlert::print;
  // Overriding this overload hides the base class's other print overloads, hence the using
  // declaration above.
  void print(unsigned level, const std::string &message) override
  {
    messages.emplace_back(level, message);
  }

  // Both the level and the whole text must match exactly; a message at a more severe level does
  // not count.
  bool has(unsigned level, const std::string &text) const
  {
    for(const auto &m : messages)
      if(m.first == level && m.second == text)
        return true;
    return false;
  }

  bool has_containing(unsigned level, const std::string &part) const
  {
    for(const auto &m : messages)
      if(m.first == level && m.second.find(part) != std::string::npos)
        return true;
    return false;
  }

  std::vector<std::pair<unsigned, std::string>> messages;
};

// Answers get_values from a table keyed by the pointer's identifier; a
// pointer that is not in the table has no objects.
class scripted_value_setst : public value_setst
{
public:
  // Appends to dest without clearing it, and ignores the program location, so a pointer has the
  // same objects everywhere. The lookup uses the identifier of the expression itself, not of its
  // operands.
  void get_values(goto_programt::const_targett, const exprt &expr,
                  std::list<exprt> &dest) override
  {
    // Counts lookups that find nothing as well.
    ++queries;
    auto it = table.find(expr.get("identifier"));
    if(it != table.end())
      dest.insert(dest.end(), it->second.begin(), it->second.end());
  }

  // The object descriptor of `object` at offset 0.
  static exprt descriptor(const exprt &object)
  {
    exprt d("object_descriptor", object.type());
    d.copy_to_operands(object, exprt("unknown"));
    return d;
  }

  // Keys are full identifiers such as "c::main::1::x", not the short names that text prints.
  std::map<irep_idt, std::list<exprt>> table;
  int queries = 0;
};

inline std::string short_name(const irep_idt &identifier)
{
  const std::string &s = identifier.as_string();
  std::size_t colon = s.rfind("::");
  return colon == std::string::npos ? s : s.substr(colon + 2);
}

// Recursive printer. Binary operators are always parenthesised, so nesting shows without
// precedence rules: x + 1 <= y gives "((x + 1) <= y)". A known id with an unexpected operand count
// falls through to the prefix form, so a three-operand sum prints as "+(a, b, c)".
inline std::string text(const exprt &e)
{
  const std::string id = e.id().as_string();
  const auto &ops = e.operands();

  if(id == "symbol")
    return short_name(e.get("identifier"));
  if(id == "constant")
  {
    const std::string t = e.type().id().as_string();
    if(t == "signedbv" || t == "unsignedbv")
    {
      mp_integer v;
      // to_integer returns true when it fails; the raw value is then printed below, as for
      // constants of other types.
      if(!to_integer(e, v))
        return integer2string(v, 10);
    }
    return e.get("value").as_string();
  }
  if(id == "not" && ops.size() == 1)
    return "!" + text(ops[0]);
  if(id == "if" && ops.size() == 3)
    return "(" + text(ops[0]) + " ? " + text(ops[1]) + " : " + text(ops[2]) + ")";
  if(id == "index" && ops.size() == 2)
    return text(ops[0]) + "[" + text(ops[1]) + "]";
  if(id == "dereference" && ops.size() == 1)
    return "*" + text(ops[0]);
  if(id == "address_of" && ops.size() == 1)
    return "&" + text(ops[0]);
  if(ops.size() == 2 && (id == "+" || id == "-" || id == "*" || id == "/" || id == "=" ||
                         id == "<=" || id == "<" || id == "notequal" || id == ">=" ||
                         id == "and"))
    return "(" + text(ops[0]) + " " + id + " " + text(ops[1]) + ")";

  // A side effect is named by its statement, since its id alone would not tell one kind from
  // another.
  std::string result = id == "sideeffect" ? e.get("statement").as_string() : id;
  result += "(";
  for(std::size_t i = 0; i < ops.size(); i++)
    result += (i ? ", " : "") + text(ops[i]);
  return result + ")";
}

// One line per instruction: "<index> <kind> <details>"; jump targets are
// printed as the index of the instruction they denote.
inline std::string text(const goto_programt &program)
{
  // Instructions are numbered by address in a pass of their own, because a forward jump needs the
  // index of an instruction not yet printed.
  std::map<const void *, std::size_t> index;
  std::size_t n = 0;
  for(const auto &i : program.instructions)
    index[&i] = n++;

  auto target_text = [&](const goto_programt::instructiont &i) {
    std::string t;
    for(const auto &target : i.targets)
    {
      // A target outside this program prints as "?"; several targets are joined by commas, as in
      // "3,7".
      auto it = index.find(&*target);
      t += (t.empty() ? "" : ",") + (it == index.end() ? std::string("?") : std::to_string(it->second));
    }
    return t;
  };

  std::ostringstream out;
  n = 0;
  for(const auto &i : program.instructions)
  {
    out << n++ << " ";
    switch(i.type)
    {
    case GOTO:
      if(i.guard.is_true())
        out << "GOTO " << target_text(i);
      else
        out << "IF " << text(i.guard) << " GOTO " << target_text(i);
      break;
    // Guards are printed for GOTO, ASSUME and ASSERT only, so a golden does not show one on
    // another kind.
    case ASSUME:
      out << "ASSUME " << text(i.guard);
      break;
    case ASSERT:
      out << "ASSERT " << text(i.guard);
      break;
    case ASSIGN:
      if(i.code.get("statement") == "assign" && i.code.operands().size() == 2)
        out << text(i.code.op0()) << " := " << text(i.code.op1());
      else
        out << "ASSIGN " << text(i.code);
      break;
    case DECL:
      if(i.code.operands().empty())
        out << "DECL " << i.code.id();
      else
        out << "DECL " << text(i.code.op0());
      break;
    case OTHER:
      out << "OTHER " << i.code.get("statement") << " "
          << (i.code.operands().empty() ? "" : text(i.code.op0()));
      break;
    // Operand 1 is the called function; the left-hand side and the arguments are left out, so a
    // golden cannot detect changes in them.
    case FUNCTION_CALL:
      out << "CALL " << text(i.code.op1());
      break;
    case RETURN:
      out << "RETURN";
      break;
    case END_FUNCTION:
      out << "END_FUNCTION";
      break;
    case LOCATION:
      out << "LOCATION";
      break;
    case SKIP:
      out << "SKIP";
      break;
    default:
      out << i.type;
    }
    out << "\n";
  }
  return out.str();
}
}

#endif
