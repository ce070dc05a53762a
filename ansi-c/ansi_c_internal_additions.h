// The built-in prelude: C text parsed before every C file, declaring the
// framework's own built-in functions, variables and type names and the
// compiler built-ins that preprocessed text may call, then one constant per
// property of the configured target (the architecture constants). Reads
// only the global `config`; no state of its own.
#ifndef QUORVEL_ANSI_C_ANSI_C_INTERNAL_ADDITIONS_H
#define QUORVEL_ANSI_C_ANSI_C_INTERNAL_ADDITIONS_H

#include <string>

// Appends the prelude, then the architecture constants, to `code`.
void ansi_c_internal_additions(std::string &code);

// Appends the six architecture lines (int_width, long_int_width,
// char_is_unsigned, fixed_for_float, alignment, endianess) to `code`.
void ansi_c_architecture_strings(std::string &code);

// "const int __ZANTHEK_architecture_<name>=<value>;" and a newline.
std::string architecture_string(int value, const char *name);

#endif
