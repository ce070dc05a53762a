/*
 * Fills `config` from the parsed command line in steps where later ones override earlier ones.
 * `configt::set` writes defaults, then the data model, then the target, then individual overrides,
 * so the order of its blocks is the precedence of the options. The data-model setters start from
 * `set_32` and change what differs. An option the program did not declare reads as not given.
 */
#include <util/config.h>

// Zero-initialised: every width 0, no target, no library.
configt config;

// The 32-bit model with 16-bit int and words, aligned to 2.
void configt::ansi_ct::set_16()
{
  set_32();
  int_width = 16;
  word_size = 16;
  alignment = 2;
}

void configt::ansi_ct::set_32()
{
  int_width = 32;
  long_int_width = 32;
  char_width = 8;
  short_int_width = 16;
  long_long_int_width = 64;
  pointer_width = 32;
  single_width = 32;
  double_width = 64;
  long_double_width = 64;
  pointer_diff_width = 32;
  word_size = 32;
  char_is_unsigned = false;
  alignment = 4;
}

// The 32-bit model with 64-bit long, pointers and pointer differences and a
// 128-bit long long.
void configt::ansi_ct::set_64()
{
  set_32();
  long_int_width = 64;
  long_long_int_width = 128;
  pointer_width = 64;
  pointer_diff_width = 64;
  word_size = 64;
}

void configt::ansi_ct::set_from_context(const contextt &)
{
  set_64();
}

bool configt::set(const cmdlinet &cmdline)
{
  // The entry function, defines and include paths are not reset here: without their options, a
  // second call keeps the earlier ones.
  ansi_c.set_32();
  ansi_c.fixed_for_float = true;
  ansi_c.endianness = ansi_ct::ENDIAN_NONE;
  ansi_c.target = ansi_ct::TARGET_NONE;
  ansi_c.library = 0;
  ansi_c.rounding_mode = ansi_ct::ROUND_NEAREST_EVEN;

  // When several models are given the last test wins: "16" with "64" ends in the 64-bit model.
  if(cmdline.isset("16"))
    ansi_c.set_16();
  if(cmdline.isset("32"))
    ansi_c.set_32();
  if(cmdline.isset("64"))
    ansi_c.set_64();

  // Declared without a value, "function" has none to take: the entry
  // function then stays as it was.
  if(cmdline.isset("function") && cmdline.getval("function") != nullptr)
    entry_function = cmdline.getval("function");

  if(cmdline.isset('D'))
    ansi_c.defines = cmdline.get_values('D');
  if(cmdline.isset('I'))
    ansi_c.include_paths = cmdline.get_values('I');

  if(cmdline.isset("floatbv"))
    ansi_c.fixed_for_float = false;
  if(cmdline.isset("fixedbv"))
    ansi_c.fixed_for_float = true;

  const struct
  {
    const char *option;
    unsigned target;
    unsigned endianness;
  } targets[] = {
    {"i386-linux", ansi_ct::TARGET_I386_LINUX, ansi_ct::ENDIAN_LITTLE},
    {"i386-win32", ansi_ct::TARGET_I386_WIN32, ansi_ct::ENDIAN_LITTLE},
    {"i386-macos", ansi_ct::TARGET_I386_MACOS, ansi_ct::ENDIAN_LITTLE},
    {"ppc-macos", ansi_ct::TARGET_PPC_MACOS, ansi_ct::ENDIAN_BIG},
  };
  // There is no break, so of two given targets the later table entry wins: "i386-linux" with
  // "ppc-macos" ends big-endian.
  for(const auto &t : targets)
  {
    if(cmdline.isset(t.option))
    {
      ansi_c.target = t.target;
      ansi_c.endianness = t.endianness;
      ansi_c.library = 1;
    }
  }

  // "no-arch" undoes a target chosen above; without it, a command line naming no target gets
  // i386-linux.
  if(cmdline.isset("no-arch"))
  {
    ansi_c.target = ansi_ct::TARGET_NONE;
    ansi_c.endianness = ansi_ct::ENDIAN_NONE;
    ansi_c.library = 0;
  }
  else if(ansi_c.target == ansi_ct::TARGET_NONE)
  {
    ansi_c.target = ansi_ct::TARGET_I386_LINUX;
    ansi_c.endianness = ansi_ct::ENDIAN_LITTLE;
    ansi_c.library = 1;
  }

  ansi_c.use_string_abstraction = cmdline.isset("string-abstraction");

  // Must follow the target choice, which sets `library` to 1.
  if(cmdline.isset("no-library"))
    ansi_c.library = 0;

  if(cmdline.isset("little-endian"))
    ansi_c.endianness = ansi_ct::ENDIAN_LITTLE;
  if(cmdline.isset("big-endian"))
    ansi_c.endianness = ansi_ct::ENDIAN_BIG;

  // On this failure big-endian is already stored, and the char and rounding options below are not
  // read.
  if(cmdline.isset("little-endian") && cmdline.isset("big-endian"))
    return true;

  // Must follow the data model, since `set_32` makes char signed.
  if(cmdline.isset("unsigned-char"))
    ansi_c.char_is_unsigned = true;

  if(cmdline.isset("round-to-even") || cmdline.isset("round-to-nearest"))
    ansi_c.rounding_mode = ansi_ct::ROUND_NEAREST_EVEN;
  if(cmdline.isset("round-to-plus-inf"))
    ansi_c.rounding_mode = ansi_ct::ROUND_UPWARD;
  if(cmdline.isset("round-to-minus-inf"))
    ansi_c.rounding_mode = ansi_ct::ROUND_DOWNWARD;
  if(cmdline.isset("round-to-zero"))
    ansi_c.rounding_mode = ansi_ct::ROUND_TOWARD_ZERO;

  return false;
}
