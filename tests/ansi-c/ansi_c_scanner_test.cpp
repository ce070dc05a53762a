/*
 * Feeds short C texts to the scanner and compares the tokens, literal values, locations and
 * messages that come back with expected ones. The scans go through scan_text, which returns the
 * tokens and passes messages to a recording handler. A non-empty input begins with a token that
 * selects the grammar, so the tokens of the text itself start at index 1. The scanner and
 * ansi_c_parser are global and keep their state after a scan; several tests rely on this by
 * stopping a scan early and then reading the parser, scanning on or raising a grammar error.
 */
#include <ansi-c/ansi_c_scanner.h>

#include <ansi-c/ansi_c_tokens.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include "scan_text.h"

#include <string>
#include <vector>

using namespace ansi_c_token;

namespace
{
const auto GCC = ansi_c_parsert::DIALECT_GCC;
const auto MSC = ansi_c_parsert::DIALECT_MICROSOFT;

// Tokens as "NAME" or "NAME:text" (identifiers and literals), separated by
// blanks; the text of assembler pieces is their value.
std::string render(const std::vector<scanned_tokent> &tokens)
{
  std::string out;
  for(const scanned_tokent &t : tokens)
  {
    if(!out.empty())
      out += ' ';
    out += token_name(t.token);
    // This relies on the numbering of the token constants: identifiers and the literal kinds must
    // lie between these two, or their text drops out of the result. Typedef names are outside the
    // range and print without text. A value with the id "nil" marks an assembler piece, as in
    // "TK_STRING_LITERAL: mov eax, 1\nint x;".
    if(t.token >= TK_IDENTIFIER && t.token <= TK_STRING_LITERAL)
      out += ":" + (t.value.id() == "nil" ? t.value.get("value").as_string() : t.text);
  }
  return out;
}

// The configuration is global, so config_scope has to exist before SetUp changes it; as a member
// it is built with the fixture, which comes first. The handler lives for one test and gathers the
// messages of all its scans, so a test that compares messages after several scans clears them in
// between.
class scanner : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  recording_handlert handler;

  // The 32-bit data model fixes the types that char_type(), int_type() and float_type() stand for
  // in the expected values, whatever an earlier test or the host has set.
  void SetUp() override { config.ansi_c.set_32(); }

  // Scans the text as a whole unit and renders its tokens without the leading grammar choice, so
  // that the tables need not repeat it. Messages stay in the handler for the caller to check.
  std::string tokens(const std::string &text, ansi_c_parsert::dialectt dialect = GCC)
  {
    std::vector<scanned_tokent> all = scan_text(text, handler, dialect);
    EXPECT_FALSE(all.empty()) << text;
    // EXPECT_FALSE does not end the function, so front() must be kept from running on an empty
    // vector. The result is then an empty string and the failure has already been recorded.
    if(!all.empty())
    {
      EXPECT_EQ(all.front().token, TK_PARSE_UNIT);
      all.erase(all.begin());
    }
    return render(all);
  }
};
}

TEST_F(scanner, token_table)
{
  struct caset
  {
    ansi_c_parsert::dialectt dialect;
    const char *text;
    const char *expected;
  };
  // Many rows pin down the longest match. In "x+++y" the first two plus signs form TK_INCR and the
  // third stands alone. "<<<=" starts with "<<", and as the next character is not "=", "<="
  // follows as its own token. "09" splits into 0 and 9 because 9 is no octal digit, yet "08.5" and
  // "09f" are single floating literals. Constructs such as __attribute__ and __declspec disappear
  // together with their balanced parentheses. Bytes above 127 must come out as positive numbers,
  // hence 128 and 255.
  const caset cases[] = {
    {GCC, "x+++y", "TK_IDENTIFIER:x TK_INCR '+' TK_IDENTIFIER:y"},
    {GCC, "09", "TK_INTEGER_LITERAL:0 TK_INTEGER_LITERAL:9"},
    {GCC, "08.5 1f 09f 1L", "TK_FLOAT_LITERAL:08.5 TK_FLOAT_LITERAL:1f TK_FLOAT_LITERAL:09f "
                            "TK_INTEGER_LITERAL:1L"},
    {GCC, "0x", "TK_INTEGER_LITERAL:0 TK_IDENTIFIER:x"},
    {GCC, "1..2", "TK_FLOAT_LITERAL:1. TK_FLOAT_LITERAL:.2"},
    {GCC, ".. ....", "'.' '.' TK_ELLIPSIS '.'"},
    {GCC, "<<<= >>= ->", "TK_SHL TK_LE TK_SHR_ASSIGN TK_ARROW"},
    {GCC, "a||b|=c", "TK_IDENTIFIER:a TK_OROR TK_IDENTIFIER:b TK_OR_ASSIGN TK_IDENTIFIER:c"},
    {GCC, "123Ui64 1i9 0xFFi8 1Li8",
     "TK_INTEGER_LITERAL:123Ui64 TK_INTEGER_LITERAL:1 TK_IDENTIFIER:i9 "
     "TK_INTEGER_LITERAL:0xFFi8 TK_INTEGER_LITERAL:1L TK_IDENTIFIER:i8"},
    {GCC, "1.5e3f 1e-5L .5", "TK_FLOAT_LITERAL:1.5e3f TK_FLOAT_LITERAL:1e-5L "
                             "TK_FLOAT_LITERAL:.5"},
    {GCC, "const restrict int", "TK_CONST TK_INT"},
    {GCC, "__const__ __restrict __extension__ __cdecl __w64 volatile", "TK_CONST TK_VOLATILE"},
    {GCC, "__aligned(8)", "'(' TK_INTEGER_LITERAL:8 ')'"},
    {GCC, "__attribute__((aligned(8))) int x;", "TK_INT TK_IDENTIFIER:x ';'"},
    {GCC, "__attribute((a)) __declspec(dllimport) __pragma(pack(1)) int", "TK_INT"},
    {GCC, "__declspec x (y) ) int", "')' TK_INT"},
    {GCC, "offsetof typeof asm _Bool __asm", "TK_OFFSETOF TK_TYPEOF TK_GCC_ASM TK_BOOL TK_GCC_ASM"},
    {GCC, "__alignof __int __restrict__ int8", "TK_IDENTIFIER:__alignof TK_IDENTIFIER:__int "
                                               "TK_IDENTIFIER:__restrict__ TK_IDENTIFIER:int8"},
    {GCC, "__int8 __int64 __ptr32 __builtin_va_arg __alignof__ __ZANTHEK_forall",
     "TK_INT8 TK_INT64 TK_PTR32 TK_BUILTIN_VA_ARG TK_ALIGNOF TK_FORALL"},
    {GCC, "try finally except leave",
     "TK_IDENTIFIER:try TK_IDENTIFIER:finally TK_IDENTIFIER:except TK_IDENTIFIER:leave"},
    {MSC, "try __finally except __leave", "TK_MSC_TRY TK_MSC_FINALLY TK_MSC_EXCEPT TK_MSC_LEAVE"},
    {GCC, "<: u'a' u8\"s\"",
     "'<' ':' TK_IDENTIFIER:u TK_CHAR_LITERAL:'a' TK_IDENTIFIER:u8 TK_STRING_LITERAL:\"s\""},
    {GCC, "L'a' L\"s\" '\\'' \"\\\"\"",
     "TK_CHAR_LITERAL:L'a' TK_STRING_LITERAL:L\"s\" TK_CHAR_LITERAL:'\\'' "
     "TK_STRING_LITERAL:\"\\\"\""},
    // A bad escape or an unclosed literal falls apart into characters.
    {GCC, "'\\q' \"ab\n", "''' '\\' TK_IDENTIFIER:q ''' '\"' TK_IDENTIFIER:ab"},
    {GCC, "a\\\nb\v\f", "TK_IDENTIFIER:a TK_IDENTIFIER:b"},
    {GCC, "$ # \x80", "'$' TK_SCANNER_ERROR"},
    {GCC, "x \x80 \xff", "TK_IDENTIFIER:x 128 255"},
    // Annotations exist only in the Microsoft dialect and as whole words.
    {GCC, "x[returnvalue] = 1;", "TK_IDENTIFIER:x '[' TK_IDENTIFIER:returnvalue ']' '=' "
                                 "TK_INTEGER_LITERAL:1 ';'"},
    {MSC, "x[returnvalue] = 1;", "TK_IDENTIFIER:x '=' TK_INTEGER_LITERAL:1 ';'"},
    {MSC, "[SA_Pre(Null=SA_No)] int f();", "TK_INT TK_IDENTIFIER:f '(' ')' ';'"},
    {MSC, "x[SA_Prefix]", "TK_IDENTIFIER:x '[' TK_IDENTIFIER:SA_Prefix ']'"},
    {MSC, "__asm mov eax, 1\nint x;", "TK_MSC_ASM TK_STRING_LITERAL: mov eax, 1\nint x;"},
    {MSC, "__asm { mov eax, 1 } int", "TK_MSC_ASM '{' TK_STRING_LITERAL: mov eax, 1  '}' TK_INT"},
    {MSC, "__asm\n { }", "TK_MSC_ASM TK_STRING_LITERAL:\n  '{' '}'"},
    {GCC, "#pragma once\n  #  pragma pack(1)\n#pragmaX\nint", "TK_INT"},
    {GCC, "/* a **/ b /*/ c */ d", "TK_IDENTIFIER:b TK_IDENTIFIER:d"},
    {GCC, "// a \\\nb", "TK_IDENTIFIER:b"},
  };

  for(const caset &c : cases)
    EXPECT_EQ(tokens(c.text, c.dialect), c.expected) << c.text;
}

TEST_F(scanner, integer_literal_values)
{
  // An empty string means that the attribute is absent or empty. The cformat column holds the
  // source spelling, which is expected for hexadecimal and octal literals only.
  struct caset
  {
    const char *text;
    const char *value;
    const char *is_unsigned;
    const char *width;
    const char *cformat;
  };
  // Decimal literals keep their digits and suffix as the value, except that a sized suffix loses
  // its size: "123Ui64" becomes "123U" with width 64. Octal and hexadecimal ones are converted to
  // plain decimal without a suffix: 017 is 1*8+7 = 15. The value is not cut to the width, so
  // 0xFFi8 stays 255 rather than turning into -1. The last row has 19 hexadecimal digits, or 76
  // bits, and must give 2^76-1 exactly, which no 64-bit conversion could.
  const caset cases[] = {
    {"123", "123", "", "", ""},
    {"123UL", "123UL", "1", "long", ""},
    {"5llu", "5llu", "1", "longlong", ""},
    {"7Ll", "7Ll", "", "longlong", ""},
    {"123Ui64", "123U", "1", "64", ""},
    {"017", "15", "", "", "017"},
    {"0LU", "0", "1", "long", "0LU"},
    {"0x1Fu", "31", "1", "", "0x1Fu"},
    {"0xFFi8", "255", "", "8", "0xFFi8"},
    {"0X10i128", "16", "", "128", "0X10i128"},
    {"0xfffffffffffffffffffULL", "75557863725914323419135", "1", "longlong",
     "0xfffffffffffffffffffULL"},
  };

  for(const caset &c : cases)
  {
    std::vector<scanned_tokent> t = scan_text(c.text, handler);
    // The two tokens are the grammar choice and the literal. A literal that fell apart would give
    // more, and stopping here also keeps t[1] in range.
    ASSERT_EQ(t.size(), 2u) << c.text;
    const exprt &value = t[1].value;
    EXPECT_EQ(t[1].token, TK_INTEGER_LITERAL);
    EXPECT_EQ(value.id(), "constant");
    EXPECT_EQ(value.type().id(), "integer");
    EXPECT_EQ(value.get("value"), c.value) << c.text;
    EXPECT_EQ(value.type().get("#unsigned"), c.is_unsigned) << c.text;
    EXPECT_EQ(value.type().get("#width"), c.width) << c.text;
    EXPECT_EQ(value.get("#cformat"), c.cformat) << c.text;
    // The flag goes with the kept spelling: the first character of cformat is the terminating zero
    // exactly in the decimal rows.
    EXPECT_EQ(value.get("#hex_or_oct"), *c.cformat ? "1" : "") << c.text;
  }
}

TEST_F(scanner, literal_values_are_converted_and_located)
{
  std::vector<scanned_tokent> t = scan_text("\n'a' \"x\\ty\" 0.5f\n", handler);
  ASSERT_EQ(t.size(), 4u);
  // A literal of one character has the char type here, not int as in standard C.
  EXPECT_EQ(t[1].value, from_integer(97, char_type()));
  EXPECT_EQ(t[2].value.id(), "string-constant");
  EXPECT_EQ(t[2].value.get("value"), "x\ty");
  EXPECT_EQ(t[3].value.type(), float_type());
  for(std::size_t i = 1; i < 4; i++)
  {
    EXPECT_EQ(t[i].value.location().get("line"), "2");
    EXPECT_EQ(t[i].value.location().get("file"), "main.c");
  }
}

TEST_F(scanner, zero_byte_inside_a_literal_is_part_of_it)
{
  // The length of 10 is needed because a string built from the bare pointer would end at the first
  // zero byte, inside the string literal.
  std::vector<scanned_tokent> t = scan_text(std::string("\"a\0b\" 'x\0'", 10), handler);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].value.get("value").as_string(), std::string("a\0b", 3));
  // Several characters make an int with the first one in the higher byte: 'x' is 120, so the value
  // is 120*256 + 0 = 30720. The zero byte counts as a character, otherwise this would be a plain
  // 'x' of char type.
  EXPECT_EQ(t[2].value, from_integer(('x' << 8) | 0, int_type()));
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(scanner, identifiers_are_classified_through_the_scopes)
{
  ansi_c_parser.clear();
  std::vector<scanned_tokent> t;

  // scan_text clears the parser, so the names are declared by a first scan
  // that stops at the grammar-choice token.
  auto declare_and_scan = [&](const std::string &text) {
    // The limit of 1 stops the scan after the grammar choice, with the text itself still unread.
    // Names put into the scopes now are therefore seen when the loop below scans on.
    scan_text(text, handler, GCC, ansi_c_parsert::LANGUAGE, 1);
    ansi_c_parsert::scopet &scope = ansi_c_parser.current_scope();
    scope.name_map["T"].id_class = ansi_c_parsert::ID_CLASS_TYPEDEF;
    scope.name_map["tag-S"].id_class = ansi_c_parsert::ID_CLASS_TAG;
    // The prefix of the new scope shows in the result: v is found as "f::v", while T is still
    // found in the enclosing scope.
    ansi_c_parser.new_scope("f::");
    ansi_c_parser.current_scope().name_map["v"].id_class = ansi_c_parsert::ID_CLASS_SYMBOL;

    std::vector<scanned_tokent> result;
    // Token 0 is the end of the input. The semantic value is not in yyansi_clval itself, which is
    // an index into the parser's value stack.
    for(int token; (token = yyansi_clex()) != 0;)
      result.push_back({token, yyansi_ctext, ansi_c_parser.value_stack[yyansi_clval]});
    return result;
  };

  // The grammar choice was taken by the first scan, so T has index 0 here. S alone is unknown,
  // because only "tag-S" is declared; after struct it is found as that tag. The brace in "struct
  // {" ends the tag lookup, so the S behind it is unknown again. After union, T is looked up as a
  // tag and its typedef does not count.
  t = declare_and_scan("T v S struct S struct { S union T enum v");
  ASSERT_EQ(t.size(), 12u);

  struct expectedt
  {
    std::size_t index;
    int token;
    const char *identifier;
    const char *id_class;
  };
  // The last column is the numeric id class as text: 2 for a typedef, 1 for a symbol, 3 for a tag
  // and 0 for a name that was not found.
  const expectedt expected[] = {
    {0, TK_TYPEDEF_NAME, "T", "2"}, {1, TK_IDENTIFIER, "f::v", "1"},
    {2, TK_IDENTIFIER, "S", "0"},   {4, TK_IDENTIFIER, "tag-S", "3"},
    {7, TK_IDENTIFIER, "S", "0"},   {9, TK_IDENTIFIER, "T", "0"},
    // After enum the name is looked up as a tag, and no tag v exists.
    {11, TK_IDENTIFIER, "v", "0"},
  };
  for(const expectedt &e : expected)
  {
    const scanned_tokent &token = t[e.index];
    EXPECT_EQ(token.token, e.token) << e.index;
    EXPECT_EQ(token.value.id(), "symbol");
    EXPECT_EQ(token.value.get("#base_name"), token.text);
    EXPECT_EQ(token.value.get("identifier"), e.identifier) << e.index;
    EXPECT_EQ(token.value.get("#id_class"), e.id_class) << e.index;
  }
  // A union tag that is not declared keeps the flag only until it is used.
  EXPECT_FALSE(ansi_c_parser.tag_following);
}

TEST_F(scanner, grammar_choice)
{
  // Empty input does not even produce the grammar choice token.
  EXPECT_TRUE(scan_text("", handler).empty());

  std::vector<scanned_tokent> t =
    scan_text("x", handler, GCC, ansi_c_parsert::EXPRESSION);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].token, TK_PARSE_EXPRESSION);
  EXPECT_TRUE(t[0].value.is_nil());
  EXPECT_EQ(t[1].token, TK_IDENTIFIER);
}

TEST_F(scanner, lines_and_files_follow_markers_and_newlines)
{
  std::vector<scanned_tokent> t = scan_text("a\r\nb\n# 5 \"f.c\" 1\nint x;\n#line 9\n"
                                            "y a # 1\nz\n",
                                            handler);
  struct expectedt
  {
    const char *text;
    const char *file;
    const char *line;
  };
  const expectedt expected[] = {{"a", "main.c", "1"}, {"b", "main.c", "2"}, {"int", "f.c", "5"},
                                {"x", "f.c", "5"},    {";", "f.c", "5"},    {"y", "f.c", "9"},
                                {"a", "f.c", "9"},    {"z", "f.c", "1"}};
  ASSERT_EQ(t.size(), 9u);
  for(std::size_t i = 0; i < 8; i++)
  {
    EXPECT_EQ(t[i + 1].text, expected[i].text);
    EXPECT_EQ(t[i + 1].value.location().get("file"), expected[i].file) << i;
    EXPECT_EQ(t[i + 1].value.location().get("line"), expected[i].line) << i;
  }
  EXPECT_TRUE(handler.messages.empty());

  // A carriage return is part of the line text but of no token.
  t = scan_text("q\r", handler);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].text, "q");
  EXPECT_EQ(ansi_c_parser.line_text, "q\r");
}

TEST_F(scanner, long_lines_are_read_in_pieces)
{
  const std::string long_name(20000, 'n');
  std::vector<scanned_tokent> t = scan_text(long_name + " x\ny", handler);
  // Four tokens mean that the name of 20000 characters was not split. The line checks below show
  // that reading on within a long line does not count as a new line.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].text, long_name);
  EXPECT_EQ(t[2].value.location().get("line"), "1");
  EXPECT_EQ(t[3].value.location().get("line"), "2");
}

TEST_F(scanner, errors_and_warnings)
{
  // The number before each expected message is its level, not its line: 1 is an error and 2 a
  // warning. That is why "_Atomic" on the second line of its text still has "1:".
  struct caset
  {
    const char *text;
    const char *tokens;
    std::vector<std::string> messages;
  };
  // An error token does not end the scan: the int after a directive line is still delivered.
  // Unterminated constructs differ, as they consume the rest of the input, so no TK_INT follows
  // the unclosed __attribute__. The nested comment is only a warning and adds no token.
  const std::vector<caset> cases = {
    {"#define X 1\nint", "TK_SCANNER_ERROR TK_INT",
     {"1: Preprocessor directive found before `#define X 1'"}},
    {"a # x", "TK_IDENTIFIER:a TK_SCANNER_ERROR", {"1: Preprocessor directive found before ` # x'"}},
    {"# 7", "TK_SCANNER_ERROR", {"1: Preprocessor directive found before `# 7'"}},
    {"/* a /* b */ c", "TK_IDENTIFIER:c", {"2: Probably nested comments before `/*'"}},
    {"x /* never closed", "TK_IDENTIFIER:x TK_SCANNER_ERROR", {"1: Unterminated comment"}},
    {"'abcde' x", "TK_SCANNER_ERROR TK_IDENTIFIER:x",
     {"1: literals with 5 characters are not supported before `'abcde''"}},
    {"65537.0f x", "TK_SCANNER_ERROR TK_IDENTIFIER:x",
     {"1: floating constant beyond the range of its fixed-point type before `65537.0f'"}},
    {std::string("int\0x", 5).c_str(), "TK_INT", {}},
    {"__attribute__((packed) int", "TK_SCANNER_ERROR", {"1: Unterminated __attribute__"}},
    {"__declspec x", "TK_SCANNER_ERROR", {"1: Unterminated __declspec"}},
    {"__pragma(", "TK_SCANNER_ERROR", {"1: Unterminated __pragma"}},
    // keywords of later standards that the front end does not model are
    // refused, not taken as identifiers
    {"x\n_Atomic int", "TK_IDENTIFIER:x TK_SCANNER_ERROR TK_INT",
     {"1: keyword `_Atomic' is not supported"}},
    {"_Thread_local int", "TK_SCANNER_ERROR TK_INT", {"1: keyword `_Thread_local' is not supported"}},
    {"_Atomically _Thread_locals", "TK_IDENTIFIER:_Atomically TK_IDENTIFIER:_Thread_locals", {}},
  };

  // the float literal row needs fixed-point floats
  const bool fixed_for_float = config.ansi_c.fixed_for_float;
  config.ansi_c.fixed_for_float = true;
  for(const caset &c : cases)
  {
    // The handler would otherwise still hold the messages of earlier rows, and the whole list is
    // compared below.
    handler.messages.clear();
    EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
    EXPECT_EQ(handler.texts(), c.messages) << c.text;
  }
  config.ansi_c.fixed_for_float = fixed_for_float;

  // at the keyword's own line
  handler.messages.clear();
  tokens("int x;\n\n_Thread_local int y;\n");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].location.get_line(), "3");

  handler.messages.clear();
  EXPECT_EQ(tokens("[SA_Pre(x)", MSC), "TK_SCANNER_ERROR");
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: Unterminated annotation"});
}

TEST_F(scanner, zero_byte_outside_literals_is_an_error)
{
  // The explicit length keeps the zero byte and the x behind it. The scanner must not take that
  // byte for the end of the input: it reports an error and goes on to x.
  EXPECT_EQ(tokens(std::string("int\0x", 5)), "TK_INT TK_SCANNER_ERROR TK_IDENTIFIER:x");
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: Zero byte in the input"});
}

TEST_F(scanner, error_report_appends_the_token_text)
{
  // The limit of 2 stops right after int, which leaves it as the current token text for the
  // report.
  scan_text("int x", handler, GCC, ansi_c_parsert::LANGUAGE, 2);
  handler.messages.clear();
  yyansi_cerror("syntax error");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "syntax error before `int'");
  EXPECT_EQ(handler.messages[0].location.get("file"), "main.c");
  EXPECT_EQ(handler.messages[0].location.get("line"), "1");

  // At the end of the input there is no token text.
  scan_text("int x", handler);
  handler.messages.clear();
  yyansi_cerror("syntax error");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "syntax error");
}

TEST_F(scanner, grammar_report_after_a_scanner_error_is_not_repeated)
{
  // The scan stops at the error token, whose message the scanner has already given. The first
  // grammar report after it is swallowed, the second is recorded.
  scan_text("'abcde'", handler, GCC, ansi_c_parsert::LANGUAGE, 2);
  ASSERT_EQ(handler.messages.size(), 1u);
  yyansi_cerror("syntax error");
  EXPECT_EQ(handler.messages.size(), 1u);

  // Only the one report that follows the error token.
  yyansi_cerror("syntax error");
  EXPECT_EQ(handler.messages.size(), 2u);

  // The directive error is the grammar's to report as well.
  scan_text("#define X", handler, GCC, ansi_c_parsert::LANGUAGE, 2);
  // Drops the message given during the scan, so that the comparison sees just the grammar's
  // report, which is not swallowed after a directive.
  handler.messages.clear();
  yyansi_cerror("syntax error");
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: syntax error before `#define X'"});
}
