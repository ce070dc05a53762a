// array_dfs_instrumentert: the "dfs-arrays" instrumenter. It turns the
// inlined entry function "main" into a depth-first enumeration of the
// outcomes of its probabilistic choices within one run of the checker:
//   - `__quorvel::index` is the depth of the current choice on the path;
//     per choice k the current outcome lives in `__quorvel::prres<k>[index]`;
//   - at a choice the variables that any choice may write are saved at that
//     depth (`__quorvel::prob<k>_store`), the first outcome is taken and the
//     path probability multiplied (`__quorvel::prob<k>_mult`); a
//     nondeterministic `__quorvel::prres<k>_skip` lets the checker leave out
//     the rest of the run for that outcome;
//   - a violated user assertion calls `__quorvel::target` (mass += path
//     probability; assert mass <= bound) and backtracks; a run that reaches
//     the end of "main" is cut;
//   - backtracking dispatches on `__quorvel::location[index]` to the
//     choice's block at the end of "main", which divides the probability
//     back, restores the saved variables and takes the next outcome, or
//     leaves the choice for the depth above once every outcome is done.
// The generated functions are inlined into "main" at the end, and the
// program is printed on standard output.
//
// Guarantees: every choice has a location value of its own (the width of
// the values fits the number of choices); an assertion that fails before
// any choice ends its run instead of dispatching on an unset location; the
// walk for written variables follows passing user assertions, so every
// variable that the rest of a run may change is saved; copies live in the
// "__quorvel::" scope; a coin outcome of probability zero is passed over
// (its factor could not be divided back), and a coin whose probability is
// no constant is divided back only after the saved variables are restored,
// so that it divides by what it multiplied. A malformed choice, or a
// program whose shape the enumeration cannot handle, makes `instrument`
// print why and return true.
// Choices are numbered by the process-wide `prob_ctr`, never reset, so each
// bound of a run gets fresh names.
//
// Cost: the walk is linear in "main" per choice; the generated code is the
// number of choices times the number of saved variables.
#ifndef QUORVEL_QUORVEL_ARRAY_DFS_INSTRUMENTER_H
#define QUORVEL_QUORVEL_ARRAY_DFS_INSTRUMENTER_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <quorvel/dfs_instrumenter.h>

class array_dfs_instrumentert : public dfs_instrumentert
{
public:
  array_dfs_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                          message_handlert &_message_handler, goto_functionst &_goto_functions)
    : dfs_instrumentert(_cmdline, _context, _message_handler, _goto_functions),
      location_type("unsignedbv")
  {
  }

  // What is kept per choice of "main".
  struct infot
  {
    std::string id;        // the choice's number in decimal
    exprt location_value;  // the number as a constant of location_type
    symbolt prres_symbol;  // __quorvel::prres<id>: the outcome per depth
    symbolt skip_symbol;   // __quorvel::prres<id>_skip
  };

  typedef std::map<targett, infot> info_mapt;

  // Numbers the choices; never reset.
  static std::int64_t prob_ctr;

  bool instrument(rationalt &bound) override;
  // The bookkeeping symbols of the base, then __quorvel::location,
  // __quorvel::index, __quorvel::prob_location_tmp and __quorvel::mark.
  void add_symbols() override;
  // Not supported: stops the program.
  virtual bool instrument(goto_programt &program, rationalt &bound);

  // The choices, user assertions and END_FUNCTIONs of the program.
  void get_targets(goto_programt &program);

  // Numbers every choice of "main" in program order and collects what the
  // rest of a run may write.
  void get_info(goto_programt &main_program, value_setst &value_sets);
  void get_info(goto_programt &main_program, targett it, infot &info, value_setst &value_sets);
  // Adds to written_symbols what may be written from the choice `start` up
  // to the next choice or the end of "main". Throws instrumentation_errort
  // when the walk meets a shape it cannot handle.
  void get_info_written_symbols(goto_programt &main_program, targett start, infot &info,
                                value_setst &value_sets);

  // One `_copy` array per written variable.
  void add_copies_symbols();

  // Adds __quorvel::<base_name>, a function without parameters or result,
  // to the table (its symbol in `symbol`) and returns its empty body.
  goto_programt &add_void_function(const std::string &base_name, symbolt &symbol);
  // __quorvel::prob<id>_store or, with restore, __quorvel::prob<id>_restore.
  symbolt do_copies_function(targett choice, bool restore);
  // __quorvel::prob<id>_mult or, with inverse, __quorvel::prob<id>_div, and
  // whether the probability update could not be built.
  std::pair<symbolt, bool> do_probability_function(targett choice, bool inverse);
  // Rewrites "main"; true when a generator failed.
  bool do_instrumentation(goto_programt &main_program);

  // The width of the location values for n choices: enough bits for n
  // distinct values, and at least the square root of n.
  static unsigned location_width(std::size_t n);

  std::list<targett> end_function_targets;
  std::list<targett> prob_targets;
  std::list<targett> assert_targets;
  symbolt location_symbol;
  symbolt prob_location_tmp_symbol;
  symbolt array_index_symbol;
  symbolt mark_symbol;
  std::set<exprt> written_symbols;
  std::map<exprt, symbolt> copies;
  info_mapt info_map;
  typet location_type;

protected:
  // The "index" of `array` by __quorvel::index.
  exprt at_index(const symbolt &array) const;
};

#endif
