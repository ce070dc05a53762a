// The log the checker writes when asked: the adversary's best strategy as a
// Graphviz graph in the log file, and its most probable failing runs
// appended to the report.
//
// The strategy is found in the program the instrumenters start from, where
// each probabilistic choice is still one assignment: for the instrumented
// program `X.i` that is `X`, read afresh; a program that is not instrumented
// is taken as it is. Where there is no strategy to draw (no such program,
// or one the search cannot follow), the graph is one node and the report
// one line saying why; the verdict is never touched.
//
// Cost: a second exploration, of the program without instrumentation;
// nothing of it runs without the log.
#ifndef QUORVEL_FENDRA_WITNESS_LOG_H
#define QUORVEL_FENDRA_WITNESS_LOG_H

#include <fendra/explorer.h>

#include <iosfwd>
#include <string>

namespace fendra
{
// Writes the graph to `log_file` and the runs to `report`. False when the
// log file cannot be written (said on `err`).
bool write_witness_log(const std::string &program_file, const std::string &log_file,
                       const limitst &limits, std::ostream &report, std::ostream &err);
}

#endif
