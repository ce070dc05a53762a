#include <ansi-c/ansi_c_parse.h>

#include <sstream>
#include <unordered_set>

#include <util/config.h>

#include <ansi-c/ansi_c_internal_additions.h>
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_scanner.h>

namespace
{
// Points the parser at `in` and runs the grammar; the parser's other
// settings stay as they are.
bool run(std::istream &in)
{
  ansi_c_parser.input = &in;
  ansi_c_scanner_init();
  const bool failed = ansi_c_parser.parse();
  // The stream dies with the caller's frame.
  ansi_c_parser.input = nullptr;
  return failed;
}

// What parsing the prelude leaves in the parser, kept for the next file
// with the same prelude text and dialect: its declarations (copies share
// their trees) and the scopes with their names and counters.
struct kept_preludet
{
  bool valid = false;
  std::string text;
  ansi_c_parsert::dialectt dialect = ansi_c_parsert::DIALECT_GCC;
  ansi_c_parse_treet tree;
  ansi_c_parsert::scopest scopes;
  // The trees of its declarations, and its number.
  std::unordered_set<const void *> trees;
  std::uint64_t number = 0;
};

kept_preludet &kept_prelude()
{
  static kept_preludet kept;
  return kept;
}

// Parses the prelude into the cleared parser, or puts back what its last
// parse left; true on failure.
bool parse_prelude(const std::string &prelude)
{
  kept_preludet &kept = kept_prelude();
  if(kept.valid && kept.dialect == ansi_c_parser.dialect && kept.text == prelude)
  {
    ansi_c_parser.parse_tree = kept.tree;
    ansi_c_parser.scopes = kept.scopes;
    return false;
  }

  std::istringstream prelude_in(prelude);
  if(run(prelude_in))
    return true;
  kept.valid = true;
  kept.text = prelude;
  kept.dialect = ansi_c_parser.dialect;
  kept.tree = ansi_c_parser.parse_tree;
  kept.scopes = ansi_c_parser.scopes;
  kept.trees.clear();
  for(const exprt &declaration : kept.tree.declarations)
    kept.trees.insert(&declaration.read());
  kept.number++;
  return false;
}
}

bool is_kept_prelude_declaration(const exprt &declaration)
{
  const kept_preludet &kept = kept_prelude();
  return kept.valid && kept.trees.count(&declaration.read()) != 0;
}

std::uint64_t kept_prelude_number()
{
  return kept_prelude().number;
}

bool ansi_c_parse_file(const std::string &text, const std::string &path,
                       message_handlert &message_handler, ansi_c_parse_treet &tree)
{
  std::string prelude;
  ansi_c_internal_additions(prelude);

  ansi_c_parser.clear();
  ansi_c_parser.filename = "<built-in>";
  ansi_c_parser.set_message_handler(message_handler);
  ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
  ansi_c_parser.dialect = config.ansi_c.target == configt::ansi_ct::TARGET_I386_WIN32
                            ? ansi_c_parsert::DIALECT_MICROSOFT
                            : ansi_c_parsert::DIALECT_GCC;

  bool failed = parse_prelude(prelude);

  if(!failed)
  {
    // Not cleared: the prelude's declarations and names stay.
    ansi_c_parser.line = 0;
    ansi_c_parser.filename = path;
    std::istringstream text_in(text);
    failed = run(text_in);
  }

  tree.clear();
  tree.swap(ansi_c_parser.parse_tree);
  ansi_c_parser.clear();
  return failed;
}

bool ansi_c_parse_expression(const std::string &code, message_handlert &message_handler,
                             exprt &expr)
{
  expr.make_nil();

  ansi_c_parser.clear();
  ansi_c_parser.filename = irep_idt();
  ansi_c_parser.set_message_handler(message_handler);
  ansi_c_parser.grammar = ansi_c_parsert::EXPRESSION;
  ansi_c_parser.dialect = ansi_c_parsert::DIALECT_GCC;

  std::istringstream in(code);
  const bool failed = run(in);

  // The expression is appended last, when the whole text has been read; a
  // tag that the expression names is declared ahead of it.
  auto &declarations = ansi_c_parser.parse_tree.declarations;
  const bool result = failed || declarations.empty();
  if(!result)
    expr.swap(declarations.back());

  ansi_c_parser.clear();
  return result;
}
