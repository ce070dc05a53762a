/*
 * Builds the C text that is parsed ahead of a translation unit: a fixed block of declarations,
 * then integer constants that describe the configured target. ansi_c_parse_file passes in an empty
 * string and uses the result both as the parser's first input and as the key of the kept prelude,
 * so a changed setting in `config` changes the text and leads to a new parse. Order inside the
 * block matters, because a name has to be declared before a later line uses it:
 * __ZANTHEK_constant_infinity_uint stands before the arrays it bounds, and __builtin_va_list
 * before __builtin_va_copy.
 */
#include <ansi-c/ansi_c_internal_additions.h>

#include <util/config.h>

namespace
{
// Parsed under the file name "<built-in>"; the type checker and the entry
// function rely on these exact names.
const char prelude[] =
  "void __ZANTHEK_assume(_Bool assumption);\n"
  "void assert(_Bool assertion);\n"
  "void __ZANTHEK_assert(_Bool assertion, const char *description);\n"
  "_Bool __ZANTHEK_same_object(const void *, const void *);\n"
  "_Bool __ZANTHEK_is_zero_string(const void *);\n"
  "unsigned __ZANTHEK_zero_string_length(const void *);\n"
  "unsigned __ZANTHEK_buffer_size(const void *);\n"
  "void VORL_trace(int lvl, const char* event, ...);\n"
  "unsigned __ZANTHEK_POINTER_OBJECT(const void *p);\n"
  "signed __ZANTHEK_POINTER_OFFSET(const void *p);\n"
  "unsigned __ZANTHEK_constant_infinity_uint;\n"
  "typedef void __ZANTHEK_integer;\n"
  "typedef void __ZANTHEK_rational;\n"
  "void __ZANTHEK_initialize();\n"
  "_Bool __ZANTHEK_alloc[__ZANTHEK_constant_infinity_uint];\n"
  "unsigned __ZANTHEK_alloc_size[__ZANTHEK_constant_infinity_uint];\n"
  "extern const char __func__[__ZANTHEK_constant_infinity_uint];\n"
  "_Bool __ZANTHEK_isnan(double f);\n"
  "_Bool __ZANTHEK_isfinite(double f);\n"
  "_Bool __ZANTHEK_isinf(double f);\n"
  "_Bool __ZANTHEK_isnormal(double f);\n"
  "_Bool __ZANTHEK_sign(double f);\n"
  "extern int __ZANTHEK_rounding_mode;\n"
  "int __ZANTHEK_abs(int x);\n"
  "long int __ZANTHEK_labs(long int x);\n"
  "double __ZANTHEK_fabs(double x);\n"
  "long double __ZANTHEK_fabsl(long double x);\n"
  "float __ZANTHEK_fabsf(float x);\n"
  "_Bool __ZANTHEK_array_equal(const void array1[], const void array2[]);\n"
  "void __ZANTHEK_array_copy(const void dest[], const void src[]);\n"
  "typedef void* __builtin_va_list;\n"
  "void __builtin_va_start(void *ap, void *x);\n"
  "void __builtin_va_end(void *ap);\n"
  "void __builtin_va_copy(__builtin_va_list dest, __builtin_va_list src);\n"
  "int __builtin_constant_p(int);\n"
  "\n"
  "int __builtin_abs(int);\n"
  "long int __builtin_labs(long);\n"
  "double __builtin_cos(double);\n"
  "double __builtin_cosf(double);\n"
  "double __builtin_fabs(double);\n"
  "double __builtin_fabsf(double);\n"
  "int __builtin_memcmp(const void *s1, const void *s2, unsigned n);\n"
  "void *__builtin_memcpy(void *dest, const void *src, unsigned n);\n"
  "void *__builtin___memcpy_chk(void *dest, const void *src, unsigned n, unsigned size);\n"
  "char *__builtin___memmove_chk(void *dest, const void *src, unsigned n, unsigned size);\n"
  "double __builtin_sin(double);\n"
  "float __builtin_sinf(float);\n"
  "double __builtin_sqrt(double);\n"
  "float __builtin_sqrtf(float);\n"
  "int __builtin_strcmp(const char *s1, const char *s2);\n"
  "unsigned __builtin_strlen(const char *s);\n"
  "int __builtin_strncmp(const char *s1, const char *s2, unsigned n);\n"
  "void __builtin_abort();\n"
  "void __builtin_prefetch(void *);\n"
  "int __builtin_printf(const char *fmt, ...);\n"
  "int __builtin_fprintf(void *stream, const char *fmt, ...);\n"
  "int __builtin_fscanf(void *stream, const char *fmt, ...);\n"
  "int __builtin_scanf(const char *str, const char *fmt, ...);\n"
  "int __builtin_fputs(const char *s, void *stream);\n"
  "int __builtin_expect(int, int);\n"
  "void *__builtin_memset(void *s, int c, unsigned n);\n"
  "void *__builtin___memset_chk(void *s, int c, unsigned n, unsigned size);\n"
  "char *__builtin_strcat(char *dest, const char *src);\n"
  "char *__builtin___strcat_chk(char *dest, const char *src, unsigned size);\n"
  "char *__builtin_strcpy(char *dest, const char *src);\n"
  "char *__builtin___strcpy_chk(char *dest, const char *src, unsigned size);\n"
  "char *__builtin_strncpy(char *dest, const char *src, unsigned n);\n"
  "char *__builtin___strncpy_chk(char *dest, const char *src, unsigned n, unsigned size);\n"
  "void __builtin_exit(int status);\n"
  "char *__builtin_strchr(const char *s, int c);\n"
  "unsigned __builtin_strspn(const char *s, const char *accept);\n"
  "unsigned __builtin_strcspn(const char *s, const char *reject);\n"
  "char *__builtin_strstr(const char *a, const char *b);\n"
  "char *__builtin_strpbrk(const char *s, const char *accept);\n"
  "char *__builtin_strrchr(const char *s, int c);\n"
  "char *__builtin_strncat(char *dest, const char *src, unsigned n);\n"
  "char *__builtin___strncat_chk(char *dest, const char *src, unsigned n, unsigned size);\n"
  "void *__builtin_alloca(unsigned s);\n"
  "int __builtin_ffs(int i);\n"
  "char *__builtin_index(const char *s, int c);\n"
  "char *__builtin_rindex(const char *s, int c);\n"
  "int __builtin_bcmp(const void *s1, const void *s2, unsigned n);\n"
  "int __builtin_bzero(void *s, unsigned n);\n"
  "long double __builtin_sinl(long double x);\n"
  "long double __builtin_cosl(long double x);\n"
  "long double __builtin_sqrtl(long double x);\n"
  "long double __builtin_fabsl(long double x);\n"
  "float __builtin_inff();\n"
  "double __builtin_inf();\n"
  "long double __builtin_infl();\n"
  "unsigned __builtin_object_size();\n"
  "\n"
  "\n"
  "\n";
}

// The value is printed in decimal, so 32 with "int_width" yields `const int
// __ZANTHEK_architecture_int_width=32;`. `name` is pasted in unchanged: it must not be null and
// may hold only characters that can continue a C identifier, otherwise the prelude no longer
// parses and the unit behind it is not read.
std::string architecture_string(int value, const char *name)
{
  // The leading std::string makes each + a string concatenation; two plain character pointers
  // could not be added.
  return std::string("const int __ZANTHEK_architecture_") + name + "=" + std::to_string(value) +
         ";\n";
}

// Reads the configuration at the moment of the call, so `config` has to be filled before.
// ansi_c_languaget::parse sees to that by refusing to run while int_width is 0; a direct caller
// must do so itself. These lines are part of the text that parse_prelude compares, so equal
// settings must give equal text, or the kept prelude would not be found again.
void ansi_c_architecture_strings(std::string &code)
{
  const configt::ansi_ct &c = config.ansi_c;
  // The casts bring these fields to the int parameter, so a width must fit into int to come out
  // unchanged.
  code += architecture_string(static_cast<int>(c.int_width), "int_width");
  code += architecture_string(static_cast<int>(c.long_int_width), "long_int_width");
  // The checker lays out pointers in objects by this width.
  code += architecture_string(static_cast<int>(c.pointer_width), "pointer_width");
  // A flag converts to int without a cast: true is written as 1 and false as 0, so the C text
  // holds a number and not a word.
  code += architecture_string(c.char_is_unsigned, "char_is_unsigned");
  code += architecture_string(c.fixed_for_float, "fixed_for_float");
  code += architecture_string(static_cast<int>(c.alignment), "alignment");
  // Spelt so: programs read the constant under this name.
  code += architecture_string(static_cast<int>(c.endianness), "endianess");
}

// Appends without clearing, so whatever `code` already holds stays in front and becomes part of
// the text that is parsed.
void ansi_c_internal_additions(std::string &code)
{
  // The array's size includes the terminating null character. Taking 1 off keeps that character
  // out of `code`, where it would otherwise sit between the last declaration and the first
  // constant and reach the scanner.
  code.append(prelude, sizeof(prelude) - 1);
  // The block ends in newlines, so the first constant starts on a line of its own.
  ansi_c_architecture_strings(code);
}
