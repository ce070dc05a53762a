// The process-wide configuration `config`: the C data model (type widths,
// signedness of char, fixed point for floating types), the target platform
// and byte order, the preprocessor's defines and include paths, whether the
// built-in library models are added, and the entry function. It starts all
// zero (every width 0, no target, no library) and changes only through
// `set` and the data-model setters.
#ifndef QUORVEL_UTIL_CONFIG_H
#define QUORVEL_UTIL_CONFIG_H

#include <list>
#include <string>

#include <util/cmdline.h>

class contextt;

class configt
{
public:
  struct ansi_ct
  {
    unsigned int_width;
    unsigned long_int_width;
    unsigned char_width;
    unsigned short_int_width;
    unsigned long_long_int_width;
    unsigned pointer_width;
    unsigned single_width;
    unsigned double_width;
    unsigned long_double_width;
    unsigned pointer_diff_width;
    unsigned word_size;
    bool char_is_unsigned;
    bool fixed_for_float;

    // The values of the floating-point rounding modes.
    enum
    {
      ROUND_NEAREST_EVEN = 0,
      ROUND_TOWARD_ZERO = 1,
      ROUND_UPWARD = 2,
      ROUND_DOWNWARD = 3
    };
    unsigned rounding_mode;

    unsigned alignment;

    enum
    {
      ENDIAN_NONE = 0,
      ENDIAN_LITTLE = 1,
      ENDIAN_BIG = 2
    };
    unsigned endianness;

    enum
    {
      TARGET_NONE = 0,
      TARGET_I386_LINUX = 1,
      TARGET_I386_MACOS = 2,
      TARGET_PPC_MACOS = 3,
      TARGET_I386_WIN32 = 4
    };
    unsigned target;

    std::list<std::string> defines;
    std::list<std::string> include_paths;

    // 1: the built-in library models are added.
    unsigned library;
    bool use_string_abstraction;

    // One data model each; other fields stay as they are.
    void set_16();
    void set_32();
    void set_64();
    // The 64-bit model; the symbol table is not read.
    void set_from_context(const contextt &context);
  } ansi_c;

  // Empty: the default entry function.
  std::string entry_function;

  // Fills the configuration from a command line; true (failure) when both
  // byte orders were asked for.
  bool set(const cmdlinet &cmdline);
};

extern configt config;

#endif
