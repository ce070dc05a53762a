// ansi_c_convertt: puts the parser's trees into the form the C type
// checker reads, before type checking. Every type becomes a C type (the
// declaration specifiers through ansi_c_convert_typet; function types get
// a "return_type" and "argument" nodes; struct and union members become
// "component" nodes); every identifier of a symbol gets the prefix "c::";
// the storage-class words become flags of their declaration; the
// iteration expression of a for loop becomes an expression statement.
//
// Guarantees: the first error ends the conversion (later declarations stay
// unconverted) and is reported once, as an error at level 1; the entries
// then return true and throw nothing. Trees that the grammar cannot produce
// (a member that is no declaration, a statement operand that is no
// statement, operand counts the grammar never builds) stop the program.
// Cost: linear in the size of the trees; recursion once per tree level.
// The declarations of the kept prelude (see ansi_c_parse.h), which start
// every translation unit, are converted once per data model and reused
// while they are unchanged.
#ifndef QUORVEL_ANSI_C_ANSI_C_CONVERT_H
#define QUORVEL_ANSI_C_ANSI_C_CONVERT_H

#include <string>

#include <util/expr.h>
#include <util/message.h>
#include <util/message_stream.h>
#include <util/std_code.h>
#include <util/type.h>

#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parse_tree.h>
#include <ansi-c/c_storage.h>

class ansi_c_convertt : public message_streamt
{
public:
  explicit ansi_c_convertt(message_handlert &handler) : message_streamt(handler) {}
  ~ansi_c_convertt() override = default;

  // Every declaration in list order.
  virtual void convert(ansi_c_parse_treet &parse_tree);

  virtual void convert_expr(exprt &expr);

  // The type becomes a C type; the storage-class words found in it are
  // dropped, or given to `storage`. The words count in the subtypes of a
  // pointer, an array or a function's return type, not in a bit-field, a
  // parameter, a member or a typeof.
  virtual void convert_type(typet &type);
  virtual void convert_type(typet &type, c_storage_spect &storage);

  virtual void convert_code(codet &code);

  // Type, storage-class flags, "is_macro" of a typedef, the prefixed name,
  // and the value: a function body as a statement, else an expression.
  virtual void convert_declaration(ansi_c_declarationt &declaration);

  // Put in front of every identifier.
  std::string prefix;

private:
  void convert_symbol(irept &symbol);
  void convert_code_type(typet &type, c_storage_spect &storage);
  void convert_components(typet &type);
};

// Converts every declaration of the tree; true after an error. The module
// name has no effect.
bool ansi_c_convert(ansi_c_parse_treet &parse_tree, const std::string &module,
                    message_handlert &message_handler);

// Converts one expression; true after an error. The module name has no
// effect.
bool ansi_c_convert(exprt &expr, const std::string &module, message_handlert &message_handler);

#endif
