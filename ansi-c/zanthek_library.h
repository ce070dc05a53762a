// The C source models of library functions: one row per modelled function,
// in a fixed order, each the function's identifier ("c::" and its C name)
// and a C text that includes the system headers it needs (each behind a
// guard macro, so a header enters a joined text once) and then defines the
// function. The models over-approximate the library with nondeterministic
// values (unassigned locals), assumptions and assertions; parts guarded by
// __ZANTHEK_STRING_ABSTRACTION track zero-terminated strings and buffer
// sizes. A model whose body opens with the label __ZANTHEK_HIDE is hidden
// by later stages.
//
// Constant data only; the last row holds two null pointers.
#ifndef QUORVEL_ANSI_C_ZANTHEK_LIBRARY_H
#define QUORVEL_ANSI_C_ZANTHEK_LIBRARY_H

struct zanthek_library_entryt
{
  const char *function;
  const char *model;
};

extern const zanthek_library_entryt zanthek_library[];

#endif
