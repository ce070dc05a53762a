/*
 * Drives the C front end as a chain of steps in which true means failure, so a step that fails
 * ends its chain at once. `parse` fills parse_tree and parse_path, `typecheck` turns that tree
 * into symbols linked into the caller's context, and `final` completes the context after the
 * modules are linked. State between the calls lives in those two members, so `parse` has to come
 * before `typecheck`. The same object also turns expressions and types back into C text, which
 * needs no earlier parse.
 */
#include <ansi-c/ansi_c_language.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include <util/config.h>
#include <util/message.h>
#include <util/replace_symbol.h>
#include <util/symbol.h>

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_typecheck.h>
#include <ansi-c/c_final.h>
#include <ansi-c/c_link.h>
#include <ansi-c/c_main.h>
#include <ansi-c/c_preprocess.h>
#include <ansi-c/expr2c.h>

namespace
{
// The front end reads type widths everywhere; with the all-zero model it
// would compute nonsense, so the entries refuse to run.
bool data_model_missing(message_handlert &message_handler)
{
  // int_width stands for the whole data model: 32 lets the caller go on, 0 counts as not
  // configured.
  if(config.ansi_c.int_width != 0)
    return false;
  messaget message(message_handler);
  message.print(1, "the C data model is not configured");
  return true;
}

// Runs one front-end step; a text thrown out of it is reported as an error
// and the step fails, so nothing leaves the language object.
template <class stept>
bool guarded(message_handlert &message_handler, stept step)
{
  messaget message(message_handler);
  try
  {
    // The step's own result is passed on, so a failure that it has already reported gets no second
    // message here.
    return step();
  }
  catch(const std::string &text)
  {
    message.print(1, text);
  }
  catch(const char *text)
  {
    // A thrown pointer may be null and then has no text to print, hence the fixed wording.
    message.print(1, text == nullptr ? "C front end failed" : text);
  }
  catch(int)
  {
    message.print(1, "C front end failed");
  }
  // Reached only after one of the handlers above has caught something.
  return true;
}

// A path whose text from its last '.' is exactly ".i".
bool is_preprocessed(const std::string &path)
{
  // "a.i" gives ".i" and matches; "a.ii" gives ".ii" and "x.i/main" gives ".i/main", so neither
  // does. The npos test has to come first, because compare throws when its start lies beyond the
  // end of the string.
  const std::string::size_type dot = path.rfind('.');
  return dot != std::string::npos && path.compare(dot, std::string::npos, ".i") == 0;
}
}

bool ansi_c_languaget::preprocess(std::istream &instream, const std::string &path,
                                  std::ostream &outstream, message_handlert &message_handler)
{
  // For a ".i" path `instream` is not read; the text comes from opening `path` itself.
  if(!is_preprocessed(path))
    return c_preprocess(instream, path, outstream, message_handler);

  // Already preprocessed: copied as it is. A file that cannot be read is
  // an error, not an empty program.
  std::ifstream file(path, std::ios::binary);
  char buffer[1 << 14];
  while(file)
  {
    file.read(buffer, sizeof(buffer));
    // The last read is usually short, so gcount and not the buffer size says how much to write: a
    // file of 20000 bytes is written as 16384 and then 3616.
    outstream.write(buffer, file.gcount());
  }
  // Reading up to the end sets eof, also for an empty file, which therefore succeeds with no
  // output. A file that did not open fails without eof, and the loop above never runs.
  if(!file.eof())
  {
    messaget message(message_handler);
    message.print(1, "failed to open `" + path + "'");
    return true;
  }
  return false;
}

bool ansi_c_languaget::parse(std::istream &instream, const std::string &path,
                             message_handlert &message_handler)
{
  // Recorded before the check, so modules_provided names this path even when the parse is refused
  // or fails.
  parse_path = path;
  if(data_model_missing(message_handler))
    return true;

  return guarded(message_handler, [&] {
    // Collected in full first, so the parser does not start on the output of a failed preprocessor
    // run.
    std::ostringstream preprocessed;
    if(preprocess(instream, path, preprocessed, message_handler))
      return true;
    return ansi_c_parse_file(preprocessed.str(), path, message_handler, parse_tree);
  });
}

bool ansi_c_languaget::typecheck(contextt &context, const std::string &module,
                                 message_handlert &message_handler)
{
  if(data_model_missing(message_handler))
    return true;

  return guarded(message_handler, [&] {
    if(ansi_c_convert(parse_tree, module, message_handler))
      return true;

    // Checking into a separate table keeps a module with type errors out of `context`; linking
    // starts only once the whole module has passed.
    contextt new_context;
    if(ansi_c_typecheck(parse_tree, new_context, module, message_handler))
      return true;

    // Newly made for each module, whereas merge_context works with the one its caller hands in.
    const replace_symbolt replace_symbol;
    return c_link(context, new_context, message_handler, module, replace_symbol);
  });
}

bool ansi_c_languaget::merge_context(contextt &dest, contextt &src,
                                     message_handlert &message_handler, const std::string &module,
                                     replace_symbolt &replace_symbol) const
{
  return guarded(message_handler,
                 [&] { return c_link(dest, src, message_handler, module, replace_symbol); });
}

bool ansi_c_languaget::final(contextt &context, message_handlert &message_handler)
{
  if(data_model_missing(message_handler))
    return true;

  return guarded(message_handler, [&] {
    // Must come before c_main, which builds the entry from the completed context.
    if(c_final(context, message_handler))
      return true;
    return c_main(context, "c::", "c::main", message_handler);
  });
}

bool ansi_c_languaget::to_expr(const std::string &code, const std::string &, exprt &expr,
                               message_handlert &message_handler, const namespacet &ns)
{
  // Done ahead of the check, so a refusal does not leave the caller's old expression in place.
  expr.make_nil();
  if(data_model_missing(message_handler))
    return true;

  return guarded(message_handler, [&] {
    if(ansi_c_parse_expression(code, message_handler, expr))
      return true;
    if(ansi_c_convert(expr, "", message_handler))
      return true;
    return ansi_c_typecheck(expr, message_handler, ns);
  });
}

void ansi_c_languaget::modules_provided(std::set<std::string> &modules)
{
  modules.insert(translation_unit(parse_path));
}

std::set<std::string> ansi_c_languaget::extensions() const
{
  return {"c", "i"};
}

void ansi_c_languaget::show_parse(std::ostream &out)
{
  for(const exprt &declaration : parse_tree.declarations)
  {
    // Declared inside the loop, so nothing set for one declaration carries over to the next.
    symbolt symbol;
    to_ansi_c_declaration(declaration).to_symbol(symbol);
    out << symbol;
  }
}

bool ansi_c_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &ns)
{
  code = expr2c(expr, ns);
  return false;
}

bool ansi_c_languaget::from_type(const typet &type, std::string &code, const namespacet &ns)
{
  code = type2c(type, ns);
  return false;
}

languaget *ansi_c_languaget::new_language()
{
  return new_ansi_c_language();
}

languaget *new_ansi_c_language()
{
  // The caller owns the object and has to delete it.
  return new ansi_c_languaget;
}

std::string translation_unit(const std::string &path)
{
  std::string result = path;

  // The directory goes first, so that a dot in it is not taken for the extension: "dir.d/main"
  // gives "main", not "dir".
  const std::string::size_type slash = result.find_last_of("/\\");
  if(slash != std::string::npos)
    result.erase(0, slash + 1);

  // Only the last extension is cut: "a.b.c" becomes "a.b", and a name without a dot stays whole.
  const std::string::size_type dot = result.rfind('.');
  if(dot != std::string::npos)
    result.erase(dot);

  return result;
}
