// pr_instrumentert: the "pr" instrumenter. It keeps the control flow of the
// program as it is (no inlining) and turns every probabilistic choice into
// a nondeterministic one followed by the update of
// `__quorvel::probability` for the outcome taken; a uniform choice stays
// within its bounds. Wherever a user assertion fails, `__quorvel::target`
// is called, which asserts that the probability of the current path is at
// most the bound. The checker's verdict thus concerns the probability of
// every single path that violates a user assertion, not their sum; "main"
// starts with probability := 1. The program is printed on standard output.
//
// Guarantees: a malformed choice, or one whose probability cannot be
// expressed, makes `instrument` print why and return true. Generated names
// are the same in every bound iteration. Cost: one value-set analysis and
// one invariant propagation, then linear in the program.
#ifndef QUORVEL_QUORVEL_PR_INSTRUMENTER_H
#define QUORVEL_QUORVEL_PR_INSTRUMENTER_H

#include <quorvel/quorvel_instrumenter.h>

class pr_instrumentert : public quorvel_instrumentert
{
public:
  pr_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                   message_handlert &_message_handler, goto_functionst &_goto_functions)
    : quorvel_instrumentert(_cmdline, _context, _message_handler, _goto_functions)
  {
  }

  bool instrument(rationalt &bound) override;

  // __quorvel::target: assert probability <= bound; return. The mass is
  // not touched.
  virtual void add_target_function(rationalt &bound);
};

#endif
