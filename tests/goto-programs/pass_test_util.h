// Fixtures for the tests of the normalising passes: programs written in a
// one-letter shorthand and read back in the same shorthand, a message
// handler that records what it is given, and capture of standard output.
//
// Shorthand: instructions separated by blanks, each optionally preceded by
// labels "a,b:". Kinds: A assign (x := 1), D decl, C call of "f", O other
// with nil code, Ok other "skip", Oe other expression statement, S skip,
// Sx skip with the "explicit" flag, L location, R return, X assert, E
// end_function, Y end_thread. Jumps: G<n> conditional (guard c), U<n>
// unconditional, F<n> guard false, T<n> start_thread; targets are
// instruction indices, several separated by ',', '$' for the end position.
// Read back, a code that is a "block" shows its operand count: "A{2}".
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_PASS_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_PASS_TEST_UTIL_H

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "goto_test_util.h"
#include <goto-programs/goto_functions.h>
#include <util/message.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace pass_test
{
inline goto_programt::targett at(goto_programt &p, int index)
{
  auto it = p.instructions.begin();
  std::advance(it, index);
  return it;
}

inline int index_of(const goto_programt &p, goto_programt::const_targett t)
{
  if(t == p.instructions.end())
    return -1;
  int i = 0;
  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it, ++i)
    if(it == t)
      return i;
  return -2;
}

inline std::vector<std::string> split(const std::string &text, char sep)
{
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while(std::getline(in, part, sep))
    if(!part.empty())
      parts.push_back(part);
  return parts;
}

// Builds the program of the shorthand (appending), then computes incoming
// edges and target numbers.
inline void build(goto_programt &p, const std::string &text)
{
  using namespace goto_test;
  std::vector<std::pair<goto_programt::targett, std::string>> jumps;

  for(std::string token : split(text, ' '))
  {
    std::vector<std::string> labels;
    const auto colon = token.find(':');
    if(colon != std::string::npos)
    {
      labels = split(token.substr(0, colon), ',');
      token = token.substr(colon + 1);
    }

    goto_programt::targett it;
    const char kind = token[0];
    const std::string rest = token.substr(1);

    switch(kind)
    {
    case 'A':
      it = p.add_instruction(ASSIGN);
      it->code = goto_test::assign(symbol("x"), symbol("one"));
      break;
    case 'D':
      it = p.add_instruction(DECL);
      it->code = goto_test::decl(symbol("x"));
      break;
    case 'C':
    {
      it = p.add_instruction(FUNCTION_CALL);
      code_function_callt call;
      call.function() = symbol_exprt("f", typet("code"));
      it->code = call;
      break;
    }
    case 'O':
      it = p.add_instruction(OTHER);
      if(rest == "k")
        it->code = codet("skip");
      else if(rest == "e")
        it->code = code_expressiont(symbol("x"));
      else
        static_cast<irept &>(it->code) = get_nil_irep();
      break;
    case 'S':
      it = p.add_instruction(SKIP);
      static_cast<irept &>(it->code) = get_nil_irep();
      if(rest == "x")
      {
        it->code = codet("skip");
        it->code.set("explicit", "1");
      }
      break;
    case 'L':
      it = p.add_instruction(LOCATION);
      break;
    case 'R':
      it = p.add_instruction(RETURN);
      it->code = codet("return");
      break;
    case 'X':
      it = p.add_instruction(ASSERT);
      it->guard = condition("c");
      break;
    case 'E':
      it = p.add_instruction(END_FUNCTION);
      break;
    case 'Y':
      it = p.add_instruction(END_THREAD);
      break;
    case 'G':
    case 'U':
    case 'F':
      it = p.add_instruction(GOTO);
      it->guard = kind == 'G' ? condition("c") : kind == 'U' ? true_guard() : false_guard();
      static_cast<irept &>(it->code) = get_nil_irep();
      jumps.push_back({it, rest});
      break;
    case 'T':
      it = p.add_instruction(START_THREAD);
      jumps.push_back({it, rest});
      break;
    default:
      throw "bad shorthand " + token;
    }

    for(const auto &l : labels)
      it->labels.push_back(l);
  }

  for(auto &[it, rest] : jumps)
    for(const auto &t : split(rest, ','))
      it->targets.push_back(t == "$" ? p.instructions.end() : at(p, std::stoi(t)));

  p.compute_incoming_edges();
  p.compute_target_numbers();
}

inline std::string shape(const goto_programt &p)
{
  std::string result;

  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it)
  {
    if(!result.empty())
      result += ' ';

    for(auto l = it->labels.begin(); l != it->labels.end(); ++l)
      result += (l == it->labels.begin() ? "" : ",") + l->as_string();
    if(!it->labels.empty())
      result += ':';

    switch(it->type)
    {
    case ASSIGN: result += 'A'; break;
    case DECL: result += 'D'; break;
    case FUNCTION_CALL: result += 'C'; break;
    case OTHER:
      result += 'O';
      if(it->code.get_statement() == "skip")
        result += 'k';
      else if(it->code.get_statement() == "expression")
        result += 'e';
      break;
    case SKIP: result += it->code.get_bool("explicit") ? "Sx" : "S"; break;
    case LOCATION: result += 'L'; break;
    case RETURN: result += 'R'; break;
    case ASSERT: result += 'X'; break;
    case ASSUME: result += 'M'; break;
    case END_FUNCTION: result += 'E'; break;
    case END_THREAD: result += 'Y'; break;
    case GOTO:
      result += it->guard.is_true() ? 'U' : it->guard.is_false() ? 'F' : 'G';
      break;
    case START_THREAD: result += 'T'; break;
    default: result += '?';
    }

    for(auto t = it->targets.begin(); t != it->targets.end(); ++t)
    {
      if(t != it->targets.begin())
        result += ',';
      const int i = index_of(p, *t);
      result += i == -1 ? std::string("$") : std::to_string(i);
    }

    if(it->code.get_statement() == "block")
      result += "{" + std::to_string(it->code.operands().size()) + "}";
  }

  return result;
}

struct recorded_messaget
{
  unsigned level;
  std::string text;
  locationt location;
};

// Records every message with its level and location, without the prefix.
class recording_handlert : public message_handlert
{
public:
  std::vector<recorded_messaget> messages;

  void print(unsigned level, const std::string &message) override
  {
    locationt none;
    none.make_nil();
    messages.push_back({level, message, none});
  }

  void print(unsigned level, const std::string &message, int, const locationt &location) override
  {
    messages.push_back({level, message, location});
  }
};

inline std::string capture_stdout(const std::function<void()> &work)
{
  std::ostringstream out;
  std::streambuf *old = std::cout.rdbuf(out.rdbuf());
  try
  {
    work();
  }
  catch(...)
  {
    std::cout.rdbuf(old);
    throw;
  }
  std::cout.rdbuf(old);
  return out.str();
}
} // namespace pass_test

#endif
