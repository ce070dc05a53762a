/*
 * Holds C source text for models of library functions, in a table that pairs a name such as
 * c::strlen with the text defining that function. The bodies are written to be analysed: locals
 * read without being set stand for arbitrary values, __ZANTHEK_assume narrows them, and
 * __ZANTHEK_assert states what a caller must have met. Several string and memory models carry two
 * bodies, chosen by __ZANTHEK_STRING_ABSTRACTION; one works on tracked string lengths and buffer
 * sizes, the other on the bytes themselves. Headers a model uses come as guarded includes ahead of
 * its raw string, and the adjacent literals merge into one text.
 */
#include <ansi-c/zanthek_library.h>

// Each header enters the joined text once: its guard macro is defined right
// after the first include.
#define ZANTHEK_INCLUDE(header, guard)                                                             \
  "#ifndef " guard "\n#include <" header ">\n#define " guard "\n#endif\n"

// The newlines in the expansion matter, since each preprocessor directive needs a line of its own.
// In stream models such as feof, fgetc and fseek the statement *stream; discards its value but
// makes the model dereference the pointer; without it a bad stream would go unused there. fread
// first bounds nread by nitems and then overwrites nread*size bytes with arbitrary characters:
// with size 2, nitems 4 and nread 3, bytes 0 to 5 change. fgets under string abstraction keeps the
// length below size, so a size of 10 allows at most 9 characters and leaves room for the
// terminating zero.
#define STDIO ZANTHEK_INCLUDE("stdio.h", "__ZANTHEK_STDIO_H_INCLUDED")
// Declares malloc for the models that allocate. fopen and fdopen return a fresh FILE object from
// malloc and fclose frees it, so a stream used after fclose is a dereference of freed memory in
// the models. calloc clears the block only when malloc gave one: 3 elements of 4 bytes mean 12
// zero bytes. strdup asks for strlen plus one, 4 bytes for "abc", and returns before strcpy when
// there is no block. Its assumption that the buffer size equals bufsz lets the check in strcpy,
// size greater than length, hold as 4 > 3.
#define STDLIB ZANTHEK_INCLUDE("stdlib.h", "__ZANTHEK_STDLIB_H_INCLUDED")
// Gives the read model its ssize_t and size_t. That model differs from fread in how much it
// overwrites: its loop runs to nbyte and not to the returned count. With nbyte 8 and nread 3, all
// 8 bytes of the buffer become arbitrary while 3 is returned, so a program cannot count on old
// contents surviving behind the bytes it was told about. It also means that a buffer shorter than
// nbyte is written past its end whatever count is returned.
#define UNISTD ZANTHEK_INCLUDE("unistd.h", "__ZANTHEK_UNISTD_H_INCLUDED")
// Supplies FP_NAN, FP_ZERO and the other class macros, so the results compare equal to the names a
// program gets from the same header. The order of tests in the classification models matters:
// FP_SUBNORMAL is what remains after the others. Zero is not a normal number, so without its own
// test before the last return it would be reported as subnormal. Negative zero equals 0 and gives
// FP_ZERO, while the double 1e-310 passes all four tests and ends as FP_SUBNORMAL. Models such as
// fabs and isnan use plain types and built-in names and need no header.
#define MATH ZANTHEK_INCLUDE("math.h", "__ZANTHEK_MATH_H_INCLUDED")
// The mutex models keep one lock field per mutex, 0 when free and 1 when held. pthread_mutex_lock
// waits by assumption: runs in which the field is still set are dropped, so those that go on have
// found it free. Test and set share one atomic section, as otherwise two threads could both see 0
// and both take the lock. pthread_mutex_trylock returns 1 for a held lock and has to end the
// atomic section on both of its paths. The write-lock models follow the same pattern on a separate
// field. pthread_exit assumes 0, so no run continues behind it.
#define PTHREAD ZANTHEK_INCLUDE("pthread.h", "__ZANTHEK_PTHREAD_H_INCLUDED")
// Under string abstraction the copying models check sizes before they update the tracked state.
// strcpy wants the buffer strictly larger than the length, so "abc" with length 3 needs 4 bytes.
// strncpy wants at least n bytes, because it pads with zeros up to n, and marks the result as
// terminated only if the source length is below n: length 3 with n 3 leaves no terminating zero.
// strncat appends the smaller of n and the source length: "ab" plus "cdef" with n 3 adds 3, giving
// length 5 and needing 6 bytes.
#define STRING ZANTHEK_INCLUDE("string.h", "__ZANTHEK_STRING_H_INCLUDED")

// A key is c:: plus the function's name. The pair of null pointers marks the end and must stay
// last. In the abstract memcpy the terminating zero travels only if n exceeds the source length:
// for "ab", n 3 makes the destination a string of length 2, n 2 does not. memset compares c as
// unsigned char, so 256 counts as zero. The byte-wise memmove copies from the end when dest is
// src+2 and n is 4, since going forward would overwrite bytes 2 and 3 before reading them. strcmp
// subtracts unsigned bytes: "ab" against "ac" gives 98-99, or -1.
const zanthek_library_entryt zanthek_library[] = {
  // Character classes

  {"c::isalnum", R"(
inline int isalnum(int c)
{ return (c>='a' && c<='z') || (c>='A' && c<='Z') || (c>='0' && c<='9'); }
)"},

  {"c::isalpha", R"(
inline int isalpha(int c)
{ return (c>='a' && c<='z') || (c>='A' && c<='Z'); }
)"},

  {"c::isblank", R"(
inline int isblank(int c)
{ return c==' ' || c=='\t'; }
)"},

  {"c::iscntrl", R"(
inline int iscntrl(int c)
{ return (c>=0 && c<='\037') || c=='\177'; }
)"},

  {"c::isdigit", R"(
inline int isdigit(int c)
{ return c>='0' && c<='9'; }
)"},

  {"c::isgraph", R"(
inline int isgraph(int c)
{ return c>='!' && c<='~'; }
)"},

  {"c::islower", R"(
inline int islower(int c)
{ return c>='a' && c<='z'; }
)"},

  {"c::isprint", R"(
inline int isprint(int c)
{ return c>=' ' && c<='~'; }
)"},

  {"c::ispunct", R"(
inline int ispunct(int c)
{ return c=='!' ||
         c=='"' ||
         c=='#' ||
         c=='$' ||
         c=='%' ||
         c=='&' ||
         c=='\'' ||
         c=='(' ||
         c==')' ||
         c=='*' ||
         c=='+' ||
         c==',' ||
         c=='-' ||
         c=='.' ||
         c=='/' ||
         c==':' ||
         c==';' ||
         c=='<' ||
         c=='=' ||
         c=='>' ||
         c=='?' ||
         c=='@' ||
         c=='[' ||
         c=='\\' ||
         c==']' ||
         c=='^' ||
         c=='_' ||
         c=='`' ||
         c=='{' ||
         c=='|' ||
         c=='}' ||
         c=='~'; }
)"},

  {"c::isspace", R"(
inline int isspace(int c)
{ return c=='\t' || c=='\n' || c=='\v' || c=='\f' || c=='\r' || c==' '; }
)"},

  {"c::isupper", R"(
inline int isupper(int c)
{ return c>='A' && c<='Z'; }
)"},

  {"c::isxdigit", R"(
inline int isxdigit(int c)
{ return (c>='A' && c<='F') || (c>='a' && c<='f') || (c>='0' && c<='9'); }
)"},

  {"c::tolower", R"(
inline int tolower(int c)
{ return (c>='A' && c<='Z')?c+('a'-'A'):c; }
)"},

  {"c::toupper", R"(
inline int toupper(int c)
{ return (c>='a' && c<='z')?c-('a'-'A'):c; }
)"},

  // Input and output

  {"c::getopt", R"(
extern char *optarg;

inline int getopt(int argc, char * const argv[], const char *optstring)
{
  __ZANTHEK_HIDE:;
  unsigned result_index;
  __ZANTHEK_assume(result_index<argc);
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(optstring),
    "getopt zero-termination of 3rd argument");
  #endif
  optarg = argv[result_index];
}
)"},

  {"c::putchar", STDIO R"(
inline int putchar(int c)
{
  __ZANTHEK_HIDE:;
  _Bool error;
  printf("%c", c);
  return (error?-1:c);
}
)"},

  {"c::puts", STDIO R"(
inline int puts(const char *s)
{
  __ZANTHEK_HIDE:;
  _Bool error;
  int ret;
  printf("%s\n", s);
  if(error) ret=-1; else __ZANTHEK_assume(ret>=0);
  return ret;
}
)"},

  {"c::fopen", STDIO STDLIB R"(
inline FILE *fopen(const char *filename, const char *m)
{
  __ZANTHEK_HIDE:;
  FILE *f;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(filename),
    "fopen zero-termination of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(m),
    "fopen zero-termination of 2nd argument");
  #endif
  f=(FILE *)malloc(sizeof(FILE));
  return f;
}
)"},

  {"c::fclose", STDIO R"(
inline int fclose(FILE *stream)
{
  __ZANTHEK_HIDE:;
  int return_value;
  free(stream);
  return return_value;
}
)"},

  {"c::fdopen", STDIO STDLIB R"(
inline FILE *fdopen(int handle, const char *m)
{
  __ZANTHEK_HIDE:;
  FILE *f;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(m),
    "fdopen zero-termination of 2nd argument");
  #endif
  f=(FILE *)malloc(sizeof(FILE));
  return f;
}
)"},

  {"c::fgets", STDIO R"(
inline char *fgets(char *str, int size, FILE *stream)
{
  __ZANTHEK_HIDE:;
  _Bool error;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  unsigned resulting_length;
  __ZANTHEK_assert(__ZANTHEK_buffer_size(str)>=size, "buffer-overflow in fgets");
  if(size>0)
  {
    __ZANTHEK_assume(resulting_length<size);
    __ZANTHEK_is_zero_string(str)=!error;
    __ZANTHEK_zero_string_length(str)=resulting_length;
  }
  #endif
  return error?0:str;
}
)"},

  {"c::fread", STDIO R"(
inline size_t fread(void *ptr, size_t size, size_t nitems, FILE *stream)
{
  __ZANTHEK_HIDE:;
  size_t nread;
  size_t bytes;
  size_t i;
  __ZANTHEK_assume(nread<=nitems);
  bytes=nread*size;
  for(i=0; i<bytes; i++)
  {
    char nondet_char;
    ((char *)ptr)[i]=nondet_char;
  }
  return nread;
}
)"},

  {"c::feof", STDIO R"(
inline int feof(FILE *stream)
{
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::ferror", STDIO R"(
inline int ferror(FILE *stream)
{
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::fileno", STDIO R"(
inline int fileno(FILE *stream)
{
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::fputs", STDIO R"(
int fputs(const char *s, FILE *stream)
{
  int return_value;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s),
    "fputs zero-termination of 1st argument");
  #endif
  *stream;
  return return_value;
}
)"},

  {"c::fflush", STDIO R"(
int fflush(FILE *stream)
{
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::fpurge", STDIO R"(
int fpurge(FILE *stream)
{
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::read", UNISTD R"(
inline ssize_t read(int fildes, void *buf, size_t nbyte)
{
  __ZANTHEK_HIDE:;
  ssize_t nread;
  size_t i;
  __ZANTHEK_assume(nread<=nbyte);
  for(i=0; i<nbyte; i++)
  {
    char nondet_char;
    ((char *)buf)[i]=nondet_char;
  }
  return nread;
}
)"},

  {"c::fgetc", STDIO R"(
inline int fgetc(FILE *stream)
{
  __ZANTHEK_HIDE:;
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::getc", STDIO R"(
inline int getc(FILE *stream)
{
  __ZANTHEK_HIDE:;
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::getchar", STDIO R"(
inline int getchar(void)
{
  __ZANTHEK_HIDE:;
  int return_value;
  return return_value;
}
)"},

  {"c::getw", STDIO R"(
inline int getw(FILE *stream)
{
  __ZANTHEK_HIDE:;
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::fseek", STDIO R"(
inline int fseek(FILE *stream, long offset, int whence)
{
  __ZANTHEK_HIDE:;
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::ftell", STDIO R"(
long ftell(FILE *stream)
{
  __ZANTHEK_HIDE:;
  int return_value;
  *stream;
  return return_value;
}
)"},

  {"c::rewind", STDIO R"(
void rewind(FILE *stream)
{
  __ZANTHEK_HIDE:;
  *stream;
}
)"},

  {"c::fwrite", STDIO R"(
size_t fwrite(const void *ptr, size_t size, size_t nitems, FILE *stream)
{
  __ZANTHEK_HIDE:;
  size_t nwrite;
  __ZANTHEK_assume(nwrite<=nitems);
  return nwrite;
}
)"},

  // Mathematics

  {"c::abs", R"(
inline int abs(int i) { return __ZANTHEK_abs(i); }
)"},

  {"c::labs", R"(
inline long int labs(long int i) { return __ZANTHEK_labs(i); }
)"},

  {"c::fabs", R"(
inline double fabs(double d) { return __ZANTHEK_fabs(d); }
)"},

  {"c::fabsl", R"(
inline long double fabsl(long double d) { return __ZANTHEK_fabsl(d); }
)"},

  {"c::fabsf", R"(
inline float fabsf(float f) { return __ZANTHEK_fabsf(f); }
)"},

  {"c::isfinite", R"(
int isfinite(double d) { return __ZANTHEK_isfinite(d); }
)"},

  {"c::isinf", R"(
inline int isinf(double d) { return __ZANTHEK_isinf(d); }
)"},

  {"c::isnan", R"(
inline int isnan(double d) { return __ZANTHEK_isnan(d); }
)"},

  {"c::isnormal", R"(
int isnormal(double d) { return __ZANTHEK_isnormal(d); }
)"},

  {"c::signbit", R"(
inline int signbit(double d) { return __ZANTHEK_sign(d); }
)"},

  // The next three take the types that the C library's math.h declares for
  // them, so that a program including it links with the models.
  {"c::__signbitf", R"(
inline int __signbitf(float f) { return __ZANTHEK_sign(f); }
)"},

  {"c::__signbit", R"(
inline int __signbit(double d) { return __ZANTHEK_sign(d); }
)"},

  {"c::__fpclassifyd", MATH R"(
inline int __fpclassifyd(double d)
{
  if(__ZANTHEK_isnan(d)) return FP_NAN;
  if(__ZANTHEK_isinf(d)) return FP_INFINITE;
  if(d==0) return FP_ZERO;
  if(__ZANTHEK_isnormal(d)) return FP_NORMAL;
  return FP_SUBNORMAL;
}
)"},

  {"c::__fpclassifyf", MATH R"(
inline int __fpclassifyf(float f)
{
  if(__ZANTHEK_isnan(f)) return FP_NAN;
  if(__ZANTHEK_isinf(f)) return FP_INFINITE;
  if(f==0) return FP_ZERO;
  if(__ZANTHEK_isnormal(f)) return FP_NORMAL;
  return FP_SUBNORMAL;
}
)"},

  {"c::__fpclassify", MATH R"(
inline int __fpclassify(double d)
{
  if(__ZANTHEK_isnan(d)) return FP_NAN;
  if(__ZANTHEK_isinf(d)) return FP_INFINITE;
  if(d==0) return FP_ZERO;
  if(__ZANTHEK_isnormal(d)) return FP_NORMAL;
  return FP_SUBNORMAL;
}
)"},

  {"c::fegetround", R"(
int fegetround() { return __ZANTHEK_rounding_mode; }
)"},

  {"c::fesetround", R"(
int fesetround(int rounding_mode)
{
  __ZANTHEK_rounding_mode=rounding_mode;
}
)"},

  // Threads

  {"c::pthread_mutex_init", PTHREAD R"(
inline int pthread_mutex_init(
  pthread_mutex_t *mutex, const pthread_mutexattr_t *mutexattr)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_mutex_lock_field(*mutex)=0;
  return 0;
}
)"},

  {"c::pthread_mutex_lock", PTHREAD R"(
inline int pthread_mutex_lock(pthread_mutex_t *mutex)
{ __ZANTHEK_HIDE:
  __ZANTHEK_atomic_begin();
  __ZANTHEK_assume(!__ZANTHEK_mutex_lock_field(*mutex));
  __ZANTHEK_mutex_lock_field(*mutex)=1;
  __ZANTHEK_atomic_end();
  return 0; // we never fail
}
)"},

  {"c::pthread_mutex_trylock", PTHREAD R"(
int pthread_mutex_trylock(pthread_mutex_t *mutex)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_atomic_begin();
  if(__ZANTHEK_mutex_lock_field(*mutex))
  {
    __ZANTHEK_atomic_end();
    return 1;
  }
  __ZANTHEK_mutex_lock_field(*mutex)=1;
  __ZANTHEK_atomic_end();
  return 0;
}
)"},

  {"c::pthread_mutex_unlock", PTHREAD R"(
int pthread_mutex_unlock(pthread_mutex_t *mutex)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_assert(__ZANTHEK_mutex_lock_field(*mutex),
    "must hold lock upon unlock");
  __ZANTHEK_mutex_lock_field(*mutex)=0;
  return 0;
}
)"},

  {"c::pthread_mutex_destroy", PTHREAD R"(
int pthread_mutex_destroy(pthread_mutex_t *mutex)
{
}
)"},

  {"c::pthread_exit", PTHREAD R"(
void pthread_exit(void *value_ptr)
{
  __ZANTHEK_assume(0);
}
)"},

  {"c::pthread_rwlock_destroy", PTHREAD R"(
int pthread_rwlock_destroy(pthread_rwlock_t *lock)
{
}
)"},

  {"c::pthread_rwlock_init", PTHREAD R"(
int pthread_rwlock_init(pthread_rwlock_t *lock,
  const pthread_rwlockattr_t *attr)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_rwlock_field(*lock)=0;
}
)"},

  {"c::pthread_rwlock_rdlock", PTHREAD R"(
int pthread_rwlock_rdlock(pthread_rwlock_t *lock)
{
}
)"},

  {"c::pthread_rwlock_tryrdlock", PTHREAD R"(
int pthread_rwlock_tryrdlock(pthread_rwlock_t *lock)
{
}
)"},

  {"c::pthread_rwlock_trywrlock", PTHREAD R"(
int pthread_rwlock_trywrlock(pthread_rwlock_t *lock)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_atomic_begin();
  if(__ZANTHEK_rwlock_field(*lock))
  {
    __ZANTHEK_atomic_end();
    return 1;
  }
  __ZANTHEK_rwlock_field(*lock)=1;
  __ZANTHEK_atomic_end();
  return 0;
}
)"},

  {"c::pthread_rwlock_unlock", PTHREAD R"(
int pthread_rwlock_unlock(pthread_rwlock_t *lock)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_rwlock_field(*lock)=0;
}
)"},

  {"c::pthread_rwlock_wrlock", PTHREAD R"(
int pthread_rwlock_wrlock(pthread_rwlock_t *lock)
{
  __ZANTHEK_HIDE:;
  __ZANTHEK_atomic_begin();
  __ZANTHEK_assume(!__ZANTHEK_rwlock_field(*lock));
  __ZANTHEK_rwlock_field(*lock)=1;
  __ZANTHEK_atomic_end();
  return 0;
}
)"},

  // Memory and strings

  {"c::calloc", STDLIB R"(
inline void *calloc(size_t nmemb, size_t size)
{
  __ZANTHEK_HIDE:;
  void *res;
  res=malloc(nmemb*size);
  // calloc's block reads as zeros: left uncleared, a program reading it
  // could be shown to fail where it cannot
  if(res)
  {
    char *bytes=(char *)res;
    for(size_t i=0; i<nmemb*size; i++)
      bytes[i]=0;
  }
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_is_zero_string(res)=1;
  __ZANTHEK_zero_string_length(res)=0;
  #endif
  return res;
}
)"},

  {"c::strcpy", STRING R"(
inline char *strcpy(char *dst, const char *src)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(src),
    "strcpy zero-termination of 2nd argument");
  __ZANTHEK_assert(__ZANTHEK_buffer_size(dst)>__ZANTHEK_zero_string_length(src),
    "strcpy buffer overflow");
  dst[__ZANTHEK_zero_string_length(src)]=0;
  __ZANTHEK_is_zero_string(dst)=1;
  __ZANTHEK_zero_string_length(dst)=__ZANTHEK_zero_string_length(src);
  #else
  size_t i;
  for(i=0; src[i]!=0; i++)
    dst[i]=src[i];
  dst[i]=0;
  #endif
  return dst;
}
)"},

  {"c::strncpy", STRING R"(
inline char *strncpy(char *dst, const char *src, size_t n)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(src),
    "strncpy zero-termination of 2nd argument");
  __ZANTHEK_assert(__ZANTHEK_buffer_size(dst)>=n,
    "strncpy buffer overflow");
  __ZANTHEK_is_zero_string(dst)=__ZANTHEK_zero_string_length(src)<n;
  __ZANTHEK_zero_string_length(dst)=__ZANTHEK_zero_string_length(src);
  #else
  size_t i;
  for(i=0; i<n && src[i]!=0; i++)
    dst[i]=src[i];
  for( ; i<n; i++)
    dst[i]=0;
  #endif
  return dst;
}
)"},

  {"c::strcat", STRING R"(
inline char *strcat(char *dst, const char *src)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  unsigned new_size;
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(dst),
    "strcat zero-termination of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(src),
    "strcat zero-termination of 2nd argument");
  new_size=__ZANTHEK_zero_string_length(dst)+__ZANTHEK_zero_string_length(src);
  __ZANTHEK_assert(__ZANTHEK_buffer_size(dst)>new_size,
    "strcat buffer overflow");
  dst[new_size]=0;
  __ZANTHEK_is_zero_string(dst)=1;
  __ZANTHEK_zero_string_length(dst)=new_size;
  #else
  size_t end, i;
  for(end=0; dst[end]!=0; end++)
    ;
  for(i=0; src[i]!=0; i++)
    dst[end+i]=src[i];
  dst[end+i]=0;
  #endif
  return dst;
}
)"},

  {"c::strncat", STRING R"(
inline char *strncat(char *dst, const char *src, size_t n)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  size_t additional, new_size, old_size, i;
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(dst),
    "strncat zero-termination of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(src) || __ZANTHEK_buffer_size(src)>=n,
    "strncat zero-termination of 2nd argument");
  additional=(n<__ZANTHEK_zero_string_length(src))?n:__ZANTHEK_zero_string_length(src);
  old_size=__ZANTHEK_zero_string_length(dst);
  new_size=old_size+additional;
  __ZANTHEK_assert(__ZANTHEK_buffer_size(dst)>new_size,
    "strncat buffer overflow");
  for(i=0; i<additional; i++)
    dst[old_size+i]=src[i];
  dst[new_size]=0;
  __ZANTHEK_is_zero_string(dst)=1;
  __ZANTHEK_zero_string_length(dst)=new_size;
  #else
  size_t end, i;
  for(end=0; dst[end]!=0; end++)
    ;
  for(i=0; i<n && src[i]!=0; i++)
    dst[end+i]=src[i];
  dst[end+i]=0;
  #endif
  return dst;
}
)"},

  {"c::strcmp", STRING R"(
inline int strcmp(const char *s1, const char *s2)
{
  __ZANTHEK_HIDE:;
  if(s1!=0 && s1==s2) return 0;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  int retval;
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s1),
    "strcmp zero-termination of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s2),
    "strcmp zero-termination of 2nd argument");
  if(__ZANTHEK_zero_string_length(s1)!=__ZANTHEK_zero_string_length(s2))
    __ZANTHEK_assume(retval!=0);
  return retval;
  #else
  // C's answer: an adversary must not pick the result of a comparison
  size_t i;
  for(i=0; s1[i]!=0 && s1[i]==s2[i]; i++)
    ;
  return (unsigned char)s1[i]-(unsigned char)s2[i];
  #endif
}
)"},

  {"c::strncmp", STRING R"(
inline int strncmp(const char *s1, const char *s2, size_t n)
{
  __ZANTHEK_HIDE:;
  if(s1!=0 && s1==s2) return 0;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s1) || __ZANTHEK_buffer_size(s1)>=n,
    "strncmp zero-termination of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s2) || __ZANTHEK_buffer_size(s2)>=n,
    "strncmp zero-termination of 2nd argument");
  #else
  size_t i;
  for(i=0; i<n; i++)
  {
    if(s1[i]!=s2[i])
      return (unsigned char)s1[i]-(unsigned char)s2[i];
    if(s1[i]==0)
      return 0;
  }
  return 0;
  #endif
}
)"},

  {"c::strlen", STRING R"(
inline size_t strlen(const char *s)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_is_zero_string(s), "strlen zero-termination");
  return __ZANTHEK_zero_string_length(s);
  #else
  size_t len=0;
  while(s[len]!=0) len++;
  return len;
  #endif
}
)"},

  {"c::strdup", STRING STDLIB R"(
inline char *strdup(const char *str)
{
  __ZANTHEK_HIDE:;
  size_t bufsz;
  char *cpy;
  bufsz=(strlen(str)+1)*sizeof(char);
  cpy=(char *)malloc(bufsz);
  if(cpy==((void *)0)) return 0;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assume(__ZANTHEK_buffer_size(cpy)==bufsz);
  #endif
  strcpy(cpy, str);
  return cpy;
}
)"},

  {"c::memcpy", STRING R"(
inline void *memcpy(void *dst, const void *src, size_t n)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_buffer_size(src)>=n, "memcpy buffer overflow");
  __ZANTHEK_assert(__ZANTHEK_buffer_size(dst)>=n, "memcpy buffer overflow");
  if(__ZANTHEK_is_zero_string(src) && n > __ZANTHEK_zero_string_length(src))
  {
    __ZANTHEK_is_zero_string(dst)=1;
    __ZANTHEK_zero_string_length(dst)=__ZANTHEK_zero_string_length(src);
  }
  else if(!(__ZANTHEK_is_zero_string(dst) && n <= __ZANTHEK_zero_string_length(dst)))
    __ZANTHEK_is_zero_string(dst)=0;
  #else
  size_t i;
  for(i=0; i<n; i++)
    ((char *)dst)[i]=((const char *)src)[i];
  #endif
  return dst;
}
)"},

  {"c::memset", STRING R"(
inline void *memset(void *s, int c, size_t n)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_buffer_size(s)>=n, "memset buffer overflow");
  // Zeros written from the start end the string there; other bytes keep a
  // terminating zero only when they stop before it.
  if((unsigned char)c==0 && n>0)
  {
    __ZANTHEK_is_zero_string(s)=1;
    __ZANTHEK_zero_string_length(s)=0;
  }
  else if(!(__ZANTHEK_is_zero_string(s) && n <= __ZANTHEK_zero_string_length(s)))
    __ZANTHEK_is_zero_string(s)=0;
  #else
  size_t i;
  for(i=0; i<n; i++)
    ((char *)s)[i]=c;
  #endif
  return s;
}
)"},

  {"c::memmove", STRING R"(
inline void *memmove(void *dest, const void *src, size_t n)
{
  __ZANTHEK_HIDE:;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_buffer_size(src)>=n, "memmove buffer overflow");
  if(__ZANTHEK_is_zero_string(src) && n > __ZANTHEK_zero_string_length(src))
  {
    __ZANTHEK_is_zero_string(dest)=1;
    __ZANTHEK_zero_string_length(dest)=__ZANTHEK_zero_string_length(src);
  }
  else
    __ZANTHEK_is_zero_string(dest)=0;
  #else
  // Backwards only when dest starts inside the n bytes after src; found by
  // equality, which C defines for pointers into different objects too,
  // where a difference is not.
  size_t i;
  int backwards=0;
  for(i=1; i<n; i++)
    if((char *)dest==(const char *)src+i)
      backwards=1;
  if(!backwards)
  {
    for(i=0; i<n; i++)
      ((char *)dest)[i]=((const char *)src)[i];
  }
  else
  {
    for(i=n; i>0; i--)
      ((char *)dest)[i-1]=((const char *)src)[i-1];
  }
  #endif
  return dest;
}
)"},

  {"c::memcmp", STRING R"(
int memcmp(const void *s1, const void *s2, size_t n)
{
  __ZANTHEK_HIDE:;
  int res;
  #ifdef __ZANTHEK_STRING_ABSTRACTION
  __ZANTHEK_assert(__ZANTHEK_buffer_size(s1)>=n,
    "memcmp buffer overflow of 1st argument");
  __ZANTHEK_assert(__ZANTHEK_buffer_size(s2)>=n,
    "memcmp buffer overflow of 2nd argument");
  #else
  // Read as char and converted, as strcmp does, so that a character array
  // is read through its own type.
  const char *sc1=s1, *sc2=s2;
  // n equal bytes, or none at all, compare equal
  res=0;
  for(; n!=0; n--)
  {
    res = (unsigned char)*sc1++ - (unsigned char)*sc2++;
    if(res != 0) return res;
  }
  #endif
  return res;
}
)"},

  {nullptr, nullptr}};
