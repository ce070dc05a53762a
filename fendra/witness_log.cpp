/*
 * Finds the strategy of a program, draws it as a graph in memory, then writes graph and runs, or
 * the reason there are none, to the log and the report. Each step that can give up hands its
 * reason on as text in `why`, so a missing strategy still yields a log. Only a log file that
 * cannot be started or committed makes the result false.
 */
#include <fendra/witness_log.h>

#include <fendra/program.h>
#include <fendra/witness.h>
#include <fendra/witness_output.h>

#include <goto-programs/read_goto_binary.h>
#include <util/context.h>
#include <util/message.h>
#include <util/replace_file.h>

#include <algorithm>
#include <ostream>
#include <sstream>

namespace fendra
{
namespace
{
class quiet_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

bool is_instrumented(const contextt &context)
{
  return context.symbols.find("__quorvel::mass") != context.symbols.end();
}

// Reads `file` when it holds a program that is not instrumented.
bool read_plain(const std::string &file, contextt &context, goto_functionst &functions)
{
  quiet_handlert quiet;
  // `read_goto_binary` returns true on failure, hence the negation. An instrumented program is
  // rejected only after it was read, so `context` and `functions` may be filled even when this
  // returns false.
  return !read_goto_binary(file, context, functions, quiet) && !is_instrumented(context);
}

// The strategy of the program behind `program_file`, or why there is none.
bool find_strategy(const std::string &program_file, const limitst &limits, witnesst &witness,
                   std::string &why)
{
  std::string source = program_file;
  const std::string suffix = ".i";
  // `a.i` becomes `a`; a name that is only `.i` stays whole, and `source` then equals
  // `program_file`, which skips the first read below.
  if(source.size() > suffix.size() &&
     source.compare(source.size() - suffix.size(), suffix.size(), suffix) == 0)
    source.resize(source.size() - suffix.size());
  // A pair for each attempt, so that what a rejected first read left behind cannot mix with the
  // second.
  contextt source_context, own_context;
  goto_functionst source_functions, own_functions;
  const bool from_source =
    source != program_file && read_plain(source, source_context, source_functions);
  if(!from_source && !read_plain(program_file, own_context, own_functions))
  {
    why = "the program the instrumented `" + program_file + "' was made from is not at `" +
          source + "'";
    return false;
  }
  const contextt &context = from_source ? source_context : own_context;
  const goto_functionst &functions = from_source ? source_functions : own_functions;
  try
  {
    witness = find_witness(context, functions, limits);
    return true;
  }
  catch(const undecidedt &e)
  {
    why = e.what();
  }
  catch(const std::string &e)
  {
    why = e;
  }
  catch(const char *e)
  {
    why = e;
  }
  return false;
}
}

bool write_witness_log(const std::string &program_file, const std::string &log_file,
                       const limitst &limits, std::ostream &report, std::ostream &err)
{
  witnesst witness;
  std::string why;
  bool found = find_strategy(program_file, limits, witness, why);
  std::ostringstream graph;
  // The `min` keeps the unsigned subtraction from wrapping: a budget of 100 with a witness of 130
  // leaves 0, with one of 30 it leaves 70.
  if(found)
    try
    {
      // The loops' systems get what the graph leaves of the budget.
      write_witness_dot(witness, graph, 200,
                        limits.memory_budget - std::min(limits.memory_budget, bytes_of(witness)));
    }
    catch(const undecidedt &e)
    {
      // Drops the runs from the report too, although the witness itself was found.
      found = false;
      why = e.what();
    }
  file_replacert log(log_file);
  if(!log.started())
  {
    err << "fendra: cannot write the log `" << log_file << "': " << log.error_text() << '\n';
    return false;
  }
  if(found)
  {
    log.stream() << graph.str();
    write_failing_runs(witness, report);
  }
  else
  {
    write_no_witness_dot(why, log.stream());
    report << "fendra: no strategy drawn: " << why << '\n';
  }
  // True means failure here, unlike `started()`.
  if(log.commit())
  {
    err << "fendra: cannot write the log `" << log_file << "': " << log.error_text() << '\n';
    return false;
  }
  return true;
}
}
