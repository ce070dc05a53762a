#include <fendra/checker.h>

#include <fendra/explorer.h>
#include <fendra/machine.h>
#include <fendra/program.h>
#include <fendra/witness_log.h>

#include <goto-programs/read_goto_binary.h>
#include <util/context.h>
#include <util/message.h>
#include <util/namespace.h>
#include <util/rational_tools.h>
#include <util/replace_file.h>
#include <util/version.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

namespace fendra
{
namespace
{
// Reader errors go to the checker's error stream.
class error_handlert : public message_handlert
{
public:
  explicit error_handlert(std::ostream &err) : err(err) {}
  void print(unsigned level, const std::string &message) override
  {
    if(level <= 2)
      err << message << '\n';
  }

private:
  std::ostream &err;
};

// Options the tool passes that take a value.
const std::set<std::string> valued_options{
  "--interpolator", "--checker",       "--worklist",
  "--heuristics",   "--log",           "--path-length-threshold",
  "--force-cover",  "--no-path-slicing", "--bound",
  "--memory-budget", "--max-call-depth"};

const char usage_line[] = "usage: fendra [options] <goto-binary>\n";

const char option_lines[] =
  " --bound N                    at most N steps in one execution\n"
  " --max-call-depth N           at most N calls nested in one execution (10000)\n"
  " --memory-budget N            at most N megabytes of explored states and paths (2048)\n"
  " --log F                      write the adversary's best strategy as a graph to F\n"
  " --help, -h, -?               show this help\n"
  " --version                    show the version\n"
  "The other options quorvel passes are accepted and change nothing.\n";
}

int checker_main(const std::vector<std::string> &arguments, std::ostream &out,
                 std::ostream &err, bool err_is_terminal)
{
  if(arguments.empty())
  {
    err << usage_line;
    return 64;
  }
  // Asked for anywhere but as an option's value.
  for(std::size_t i = 0; i < arguments.size(); i++)
  {
    const std::string &a = arguments[i];
    if(valued_options.count(a))
      i++;
    else if(a == "--help" || a == "-h" || a == "-?")
    {
      out << usage_line << '\n' << option_lines;
      return 0;
    }
    else if(a == "--version")
    {
      out << "fendra version " << quorvel_version << '\n';
      return 0;
    }
  }
  limitst limits;
  std::string log_file;
  for(std::size_t i = 0; i + 1 < arguments.size(); i++)
  {
    const std::string &a = arguments[i];
    if(!valued_options.count(a))
      continue; // flags the checker has no use for
    if(i + 2 >= arguments.size())
    {
      err << "fendra: option " << a << " needs a value\n";
      return 64;
    }
    const std::string &v = arguments[++i];
    if(a == "--bound" || a == "--memory-budget" || a == "--max-call-depth")
    {
      // --memory-budget is in megabytes.
      std::size_t n = 0;
      bool ok = !v.empty() && v.size() < (a == "--memory-budget" ? 12 : 19);
      for(char c : v)
        ok = ok && c >= '0' && c <= '9';
      if(ok)
        n = std::stoull(v);
      if(!ok || n == 0)
      {
        err << "fendra: " << a
            << (a == "--bound"            ? " takes a positive number of steps\n"
                : a == "--max-call-depth" ? " takes a positive number of calls\n"
                                          : " takes a positive number of megabytes\n");
        return 64;
      }
      if(a == "--bound")
        limits.max_steps = n;
      else if(a == "--max-call-depth")
        limits.max_call_depth = n;
      else
        limits.memory_budget = n << 20;
    }
    else if(a == "--log")
      log_file = v;
  }
  const std::string &file = arguments.back();

  // The graph would be written over the program it explains.
  if(!log_file.empty() && same_file(log_file, file))
  {
    err << "fendra: the log `" << log_file << "' is the input `" << file << "'\n";
    return 64;
  }

  contextt context;
  goto_functionst functions;
  error_handlert handler(err);
  if(read_goto_binary(file, context, functions, handler))
  {
    out << "fendra: cannot read `" << file << "'\n";
    return 2;
  }
  std::ostringstream report;
  std::optional<progresst> progress;
  if(err_is_terminal)
    progress.emplace(err, std::chrono::seconds(3));
  int status =
    check_program(context, functions, limits, report, progress ? &*progress : nullptr);
  if(!log_file.empty())
    write_witness_log(file, log_file, limits, report, err);
  out << report.str();
  return status;
}

int check_program(const contextt &context, const goto_functionst &functions,
                  const limitst &limits, std::ostream &out, progresst *progress)
{
  namespacet ns(context);
  outcomet outcome;
  try
  {
    programt program(functions, ns);
    pointer_width_scopet pointer_width(program.pointer_width);
    machinet machine(program, ns, context);
    machine.max_width = mp_integer(static_cast<unsigned long long>(limits.max_choice_values));
    machine.max_call_depth = limits.max_call_depth;
    machine.names_boolean_choices = false;
    explorert explorer(machine, program, limits, progress);
    outcome = explorer.run(machine.initial_state());

    // The mass tracked apart starts at its initial value.
    rationalt initial;
    if(!program.mass_symbol.empty())
    {
      const symbolt *symbol;
      if(!ns.lookup(program.mass_symbol, symbol) && symbol->value.is_not_nil() &&
         !symbol->value.id().empty())
        to_rational(symbol->value, initial);
    }
    std::optional<rationalt> best;
    // Whether a check of the bound assertion sees `best` itself (explorer.h).
    reacht reach = reacht::reached;
    if(outcome.result.absolute)
    {
      best = outcome.result.absolute->value;
      reach = outcome.result.absolute->reach;
    }
    if(outcome.result.relative)
    {
      rationalt r = initial + outcome.result.relative->value;
      if(!best || *best < r)
      {
        best = r;
        reach = outcome.result.relative->reach;
      }
      else if(*best == r)
        reach = reach_of_largest(reach, outcome.result.relative->reach);
    }
    // Against a strict bound equal to the largest mass, the bound fails
    // where a run reaches that mass and holds where none does (every check
    // sees less).
    const bool at_bound = program.has_bound && program.strict && best && *best == program.bound;
    bool bound_violated = program.has_bound && best &&
                          (program.bound < *best || (at_bound && reach == reacht::reached));
    bool failed = outcome.result.violation || bound_violated;

    out << "fendra: explored " << outcome.states << " states\n";
    // Only the loops of calls that give a largest mass leave unknown
    // whether a run reaches it: it is the limit of the masses of their
    // ever longer runs.
    if(!failed && at_bound && reach == reacht::unknown)
    {
      out << "fendra: cannot decide: the largest mass equals the bound and is the limit of "
             "the masses of ever longer runs, which none of them may reach\n";
      return 2;
    }
    if(!failed && !outcome.complete)
    {
      out << "fendra: cannot decide: " << outcome.reason << '\n';
      return 2;
    }
    out << (failed ? "VERIFICATION FAILED" : "VERIFICATION SUCCESSFUL")
        << '\n';
    // A complete exploration in which no execution brings a mass to a
    // bound assertion (or the program has none, as when it has no target
    // to instrument): the largest mass that can reach it is 0, so the
    // search can close its interval at once.
    if(!best && !failed && !program.bounds_disagree)
      best = rationalt(0);
    if(best)
      out << "__quorvel::mass: " << *best << '\n';
    return 0;
  }
  catch(const undecidedt &e)
  {
    out << "fendra: cannot decide: " << e.what() << '\n';
    return 2;
  }
  catch(const std::string &e)
  {
    // The framework's own refusals of malformed trees.
    out << "fendra: cannot decide: " << e << '\n';
    return 2;
  }
  catch(const char *e)
  {
    out << "fendra: cannot decide: " << e << '\n';
    return 2;
  }
}
}
