// Reachability slicer: shrinks goto programs to the instructions from which
// a claim (an ASSERT) or code that a started thread runs can be reached,
// along jumps, fall-through, thread starts and calls into and out of
// function bodies (cfg.h). Every other instruction becomes a dead end no
// run passes: in the whole-program form a jump to itself, in the
// single-program form an assumption that never holds (END_FUNCTION
// included). Unreachable code and skips are then removed and the numbering
// (incoming edges, target numbers, location numbers from 0) recomputed; in
// the whole-program form location numbers run on across functions in
// function-map order.
//
// Guarantees: every run that reaches a claim in the original still reaches
// it; surviving positions keep their identity. The single-program form
// treats calls as plain instructions. Functions without a body are left
// as they are (apart from numbering).
// Cost: linear in instructions and edges, times a logarithm for the graph.
#ifndef QUORVEL_GOTO_PROGRAMS_SLICER_H
#define QUORVEL_GOTO_PROGRAMS_SLICER_H

#include <goto-programs/cfg.h>
#include <goto-programs/goto_functions.h>

class slicert
{
public:
  struct slicer_entryt
  {
    // A claim, or code a thread runs, is reachable from here (itself included).
    bool reaches_claim = false;
    // Reachable from a thread start (the start included).
    bool thread_reachable = false;
  };

  cfgt<slicer_entryt> cfg;

  // Sets thread_reachable, then reaches_claim; the latter needs the former.
  void fixedpoint_threads();
  void fixedpoint_assertions();

  void slice(goto_functionst &goto_functions);
  void slice(goto_programt &goto_program);
};

void slicer(goto_functionst &goto_functions);
void slicer(goto_programt &goto_program);

#endif
