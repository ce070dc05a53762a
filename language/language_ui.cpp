/*
 * Takes source files through the language front ends and prints the resulting symbols. Parsing
 * picks a language object by file name and stores it in language_files; typecheck and final then
 * work on that whole set and on the shared context, which show_symbol_table reads. The steps
 * therefore build on each other in that order. Each of the three returns true on failure and, in
 * the plain interface, also writes a line to the standard error stream.
 */
#include <language/language_ui.h>

#include <language/mode.h>

#include <util/invariant.h>
#include <util/namespace.h>

#include <fstream>
#include <iostream>
#include <memory>

namespace
{
// The options are tested in order, so "gui" wins when both are given.
ui_message_handlert::uit ui_mode(const cmdlinet &cmdline)
{
  if(cmdline.isset("gui"))
    return ui_message_handlert::UI_OLD_GUI;
  if(cmdline.isset("xml-ui"))
    return ui_message_handlert::UI_XML;
  return ui_message_handlert::UI_PLAIN;
}

locationt file_location(const std::string &filename)
{
  locationt location;
  location.set_file(filename);
  return location;
}
}

// The handler is built from the parameter because the member cmdline is declared after it and is
// not yet bound. The base class gets the handler in the body, once it exists. The command line is
// held by reference and must outlive this object.
language_uit::language_uit(const std::string &program, const cmdlinet &_cmdline)
  : ui_message_handler(ui_mode(_cmdline), program), cmdline(_cmdline)
{
  set_verbosity(10);
  set_message_handler(ui_message_handler);
}

bool language_uit::parse()
{
  // Files parsed before a failure stay in language_files. With no arguments the loop does nothing
  // and the result is success.
  for(const std::string &filename : cmdline.arguments)
    if(parse(filename))
      return true;

  return false;
}

bool language_uit::parse(const std::string &filename)
{
  std::ifstream infile(filename);

  if(!infile)
  {
    print(1, "failed to open input file", -1, file_location(filename));
    return true;
  }

  // The language is chosen before the file enters the map, so a file whose
  // type is unknown leaves no entry without a language behind.
  std::unique_ptr<languaget> language(get_language_from_filename(filename));

  if(language == nullptr)
  {
    print(1, "failed to figure out type of file", -1, file_location(filename));
    return true;
  }

  // Finds the entry or creates it, so naming a file twice reuses one entry and the later parse
  // replaces the earlier language object.
  language_filet &lf = language_files.filemap[filename];
  lf.filename = filename;
  // An entry parsed before hands its old language object back first.
  delete lf.language;
  // Ownership passes from the unique_ptr to the entry. It is handed over before parsing, so the
  // entry has its language even when the parse below fails.
  lf.language = language.release();

  print(6, "Parsing", -1, file_location(filename));

  QUORVEL_ASSERT_MSG(message_handler != nullptr, "language_uit needs a message handler");
  if(lf.language->parse(infile, filename, *message_handler))
  {
    if(get_ui() == ui_message_handlert::UI_PLAIN)
      std::cerr << "PARSING ERROR" << std::endl;
    return true;
  }

  // Reached only after a successful parse, since the modules are taken from the parsed file.
  lf.get_modules();
  return false;
}

bool language_uit::typecheck()
{
  print(6, "Converting");

  QUORVEL_ASSERT_MSG(message_handler != nullptr, "language_uit needs a message handler");
  // Handler and verbosity are passed on at each call, so a change made after construction or
  // between the steps still takes effect.
  language_files.set_message_handler(*message_handler);
  language_files.set_verbosity(verbosity);

  if(language_files.typecheck(context))
  {
    if(get_ui() == ui_message_handlert::UI_PLAIN)
      std::cerr << "CONVERSION ERROR" << std::endl;
    return true;
  }

  return false;
}

bool language_uit::final()
{
  QUORVEL_ASSERT_MSG(message_handler != nullptr, "language_uit needs a message handler");
  language_files.set_message_handler(*message_handler);
  language_files.set_verbosity(verbosity);

  if(language_files.final(context))
  {
    if(get_ui() == ui_message_handlert::UI_PLAIN)
      std::cerr << "CONVERSION ERROR" << std::endl;
    return true;
  }

  return false;
}

void language_uit::clear_parse()
{
  language_files.clear();
}

void language_uit::show_symbol_table()
{
  // The old gui form has no case of its own and ends in the default, which prints a message and
  // leaves the symbols unprinted.
  switch(get_ui())
  {
  case ui_message_handlert::UI_PLAIN:
    show_symbol_table_plain(std::cout);
    break;

  case ui_message_handlert::UI_XML:
    show_symbol_table_xml_ui();
    break;

  default:
    print(1, "cannot show symbol table in this format");
  }
}

void language_uit::show_symbol_table_xml_ui()
{
  print(1, "cannot show symbol table in this format");
}

void language_uit::show_symbol_table_plain(std::ostream &out)
{
  out << '\n' << "Symbols:" << '\n' << std::endl;

  const namespacet ns(context);

  forall_symbols(it, context.symbols)
  {
    const symbolt &symbol = it->second;

    std::unique_ptr<languaget> language;
    // An empty mode falls back to the default language, whereas a mode that is set but unknown
    // throws a std::string. By then the symbols before it have been written: if the third is the
    // bad one, two are already out.
    if(symbol.mode.empty())
      language.reset(get_default_language());
    else
    {
      language.reset(get_language_from_mode(symbol.mode));
      if(language == nullptr)
        throw "symbol " + symbol.name.as_string() + " has unknown mode";
    }

    // Both stay empty for a nil type or value, and the label is then printed with nothing after
    // it.
    std::string type_text, value_text;
    if(symbol.type.is_not_nil())
      language->from_type(symbol.type, type_text, ns);
    if(symbol.value.is_not_nil())
      language->from_expr(symbol.value, value_text, ns);

    out << "Symbol......: " << symbol.name << '\n';
    out << "Pretty name.: " << symbol.pretty_name << '\n';
    out << "Module......: " << symbol.module << '\n';
    out << "Base name...: " << symbol.base_name << '\n';
    out << "Mode........: " << symbol.mode << '\n';
    out << "Type........: " << type_text << '\n';
    out << "Value.......: " << value_text << '\n';

    out << "Flags.......:";
    // Pairs each flag with its word, and the words are printed in table order. Each brings its own
    // leading space, so a symbol with the first two set gives "Flags.......: lvalue
    // static_lifetime", and one with none ends at the colon. A new symbol flag needs a row here to
    // be shown.
    const struct
    {
      bool set;
      const char *word;
    } flags[] = {
      {symbol.lvalue, " lvalue"},
      {symbol.static_lifetime, " static_lifetime"},
      {symbol.is_thread_local, " tread_local"},
      {symbol.file_local, " file_local"},
      {symbol.theorem, " theorem"},
      {symbol.is_type, " type"},
      {symbol.is_extern, " extern"},
      {symbol.is_input, " input"},
      {symbol.is_output, " output"},
      {symbol.is_macro, " macro"},
      {symbol.is_actual, " actual"},
      {symbol.binding, " binding"},
      {symbol.free_var, " free_var"},
      {symbol.is_statevar, " statevar"},
    };
    for(const auto &flag : flags)
      if(flag.set)
        out << flag.word;
    out << '\n';

    out << "Location....: " << symbol.location << '\n';
    out << '\n';
  }
  out.flush();
}
