// The token numbers of C shared by the scanner and the grammar: a single
// character is its own byte value, the end of input is 0, and the named
// tokens below run from 258 to 342. The list is the one place where the
// numbers are written; the grammar declares the same names with the same
// numbers and checks them against this list at compile time.
#ifndef QUORVEL_ANSI_C_ANSI_C_TOKENS_H
#define QUORVEL_ANSI_C_ANSI_C_TOKENS_H

// X(name, number) for every named token, in number order.
#define QUORVEL_ANSI_C_TOKENS(X)                                                                   \
  X(TK_AUTO, 258)                                                                                  \
  X(TK_BOOL, 259)                                                                                  \
  X(TK_BREAK, 260)                                                                                 \
  X(TK_CASE, 261)                                                                                  \
  X(TK_CHAR, 262)                                                                                  \
  X(TK_CONST, 263)                                                                                 \
  X(TK_CONTINUE, 264)                                                                              \
  X(TK_DEFAULT, 265)                                                                               \
  X(TK_DO, 266)                                                                                    \
  X(TK_DOUBLE, 267)                                                                                \
  X(TK_ELSE, 268)                                                                                  \
  X(TK_ENUM, 269)                                                                                  \
  X(TK_EXTERN, 270)                                                                                \
  X(TK_FLOAT, 271)                                                                                 \
  X(TK_FOR, 272)                                                                                   \
  X(TK_GOTO, 273)                                                                                  \
  X(TK_IF, 274)                                                                                    \
  X(TK_INLINE, 275)                                                                                \
  X(TK_INT, 276)                                                                                   \
  X(TK_LONG, 277)                                                                                  \
  X(TK_REGISTER, 278)                                                                              \
  X(TK_RETURN, 279)                                                                                \
  X(TK_SHORT, 280)                                                                                 \
  X(TK_SIGNED, 281)                                                                                \
  X(TK_SIZEOF, 282)                                                                                \
  X(TK_STATIC, 283)                                                                                \
  X(TK_STRUCT, 284)                                                                                \
  X(TK_SWITCH, 285)                                                                                \
  X(TK_TYPEDEF, 286)                                                                               \
  X(TK_UNION, 287)                                                                                 \
  X(TK_UNSIGNED, 288)                                                                              \
  X(TK_VOID, 289)                                                                                  \
  X(TK_VOLATILE, 290)                                                                              \
  X(TK_WHILE, 291)                                                                                 \
  X(TK_ARROW, 292)                                                                                 \
  X(TK_INCR, 293)                                                                                  \
  X(TK_DECR, 294)                                                                                  \
  X(TK_SHL, 295)                                                                                   \
  X(TK_SHR, 296)                                                                                   \
  X(TK_LE, 297)                                                                                    \
  X(TK_GE, 298)                                                                                    \
  X(TK_EQ, 299)                                                                                    \
  X(TK_NE, 300)                                                                                    \
  X(TK_ANDAND, 301)                                                                                \
  X(TK_OROR, 302)                                                                                  \
  X(TK_ELLIPSIS, 303)                                                                              \
  X(TK_MULT_ASSIGN, 304)                                                                           \
  X(TK_DIV_ASSIGN, 305)                                                                            \
  X(TK_MOD_ASSIGN, 306)                                                                            \
  X(TK_PLUS_ASSIGN, 307)                                                                           \
  X(TK_MINUS_ASSIGN, 308)                                                                          \
  X(TK_SHL_ASSIGN, 309)                                                                            \
  X(TK_SHR_ASSIGN, 310)                                                                            \
  X(TK_AND_ASSIGN, 311)                                                                            \
  X(TK_XOR_ASSIGN, 312)                                                                            \
  X(TK_OR_ASSIGN, 313)                                                                             \
  X(TK_IDENTIFIER, 314)                                                                            \
  X(TK_TYPEDEF_NAME, 315)                                                                          \
  X(TK_INTEGER_LITERAL, 316)                                                                       \
  X(TK_FLOAT_LITERAL, 317)                                                                         \
  X(TK_CHAR_LITERAL, 318)                                                                          \
  X(TK_STRING_LITERAL, 319)                                                                        \
  X(TK_INT8, 320)                                                                                  \
  X(TK_INT16, 321)                                                                                 \
  X(TK_INT32, 322)                                                                                 \
  X(TK_INT64, 323)                                                                                 \
  X(TK_PTR32, 324)                                                                                 \
  X(TK_PTR64, 325)                                                                                 \
  X(TK_TYPEOF, 326)                                                                                \
  X(TK_GCC_ASM, 327)                                                                               \
  X(TK_MSC_ASM, 328)                                                                               \
  X(TK_BUILTIN_VA_ARG, 329)                                                                        \
  X(TK_OFFSETOF, 330)                                                                              \
  X(TK_ALIGNOF, 331)                                                                               \
  X(TK_MSC_TRY, 332)                                                                               \
  X(TK_MSC_FINALLY, 333)                                                                           \
  X(TK_MSC_EXCEPT, 334)                                                                            \
  X(TK_MSC_LEAVE, 335)                                                                             \
  X(TK_FORALL, 336)                                                                                \
  X(TK_EXISTS, 337)                                                                                \
  X(TK_SCANNER_ERROR, 338)                                                                         \
  X(TK_SPARE, 339)                                                                                 \
  X(TK_PARSE_UNIT, 340)                                                                            \
  X(TK_PARSE_EXPRESSION, 341)                                                                      \
  X(TK_PARSE_TYPE, 342)

// The names as constants of their own namespace, so that they never meet
// the grammar's declarations of the same names.
namespace ansi_c_token
{
// The enumeration is unscoped, so a token is written `ansi_c_token::TK_AUTO` and converts to the
// `int` that a scanner returns without a cast. The fixed underlying type makes that conversion the
// same on every compiler. The named values start above the range of a byte, 0 to 255, so a named
// token cannot be mistaken for a single character: in ASCII `+` is 43, while `TK_INCR` is 293. The
// numbers 256 and 257 stay unused here; yacc-style parser generators traditionally keep them for
// their own error and unknown tokens.
enum : int
{
// Turns one list entry into one enumerator: `X(TK_AUTO, 258)` becomes `TK_AUTO = 258,`. The number
// is written out rather than left to the enum's own counting, so moving an entry in the list does
// not shift the entries after it. An enum accepts two names with the same value, so a reused
// number would still compile at this place. The comma after the last entry is legal in a C++
// enumerator list. The macro is needed for just the next line and is undefined after it, which
// leaves the name free for another use.
#define QUORVEL_ANSI_C_TOKEN_ENUM(name, number) name = number,
  // Expands the whole list here, from `TK_AUTO = 258` to `TK_PARSE_TYPE = 342`, 85 enumerators
  // without a gap. A token added to the list therefore appears in this enum with no further edit.
  // The namespace keeps these enumerators apart from other declarations of the same names, but it
  // does not hold off the preprocessor: if a macro called `TK_AUTO` were defined at this point, it
  // would be replaced before the compiler saw the enumerator, and the expansion would no longer be
  // valid. The list macro itself stays defined, so that other code can expand it with a different
  // `X`.
  QUORVEL_ANSI_C_TOKENS(QUORVEL_ANSI_C_TOKEN_ENUM)
#undef QUORVEL_ANSI_C_TOKEN_ENUM
};
}

#endif
