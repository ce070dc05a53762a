// The front-end base of a command-line program that reads source files. It
// owns the program's symbol table, the language files and an interface
// message handler whose form (plain, gui, xml-ui) follows the options "gui"
// and "xml-ui"; it parses each file named on the command line with the
// language its extension selects, type-checks and finishes them, and prints
// the symbol table. Results are Booleans, true meaning failure. A file that
// fails to parse leaves no entry without a language behind.
#ifndef QUORVEL_LANGUAGE_LANGUAGE_UI_H
#define QUORVEL_LANGUAGE_LANGUAGE_UI_H

#include <iosfwd>
#include <string>

#include <util/cmdline.h>
#include <util/context.h>
#include <util/language_file.h>
#include <util/message.h>
#include <util/ui_message.h>

class language_uit : public messaget
{
public:
  language_filest language_files;
  contextt context;

  language_uit(const std::string &program, const cmdlinet &_cmdline);
  ~language_uit() override = default;

  // Every positional argument, in order; stops at the first failure.
  virtual bool parse();
  virtual bool parse(const std::string &filename);
  virtual bool typecheck();
  virtual bool final();

  // Empties the language files; the symbol table stays.
  virtual void clear_parse();

  virtual void show_symbol_table();
  virtual void show_symbol_table_plain(std::ostream &out);
  virtual void show_symbol_table_xml_ui();

protected:
  ui_message_handlert ui_message_handler;
  const cmdlinet &cmdline;

  ui_message_handlert::uit get_ui() const { return ui_message_handler.get_ui(); }
};

#endif
