// The state that the C scanner, the C grammar and the C language object
// share while one piece of C text is parsed: the input and position (from
// parsert), the grammar's value stack, the parse tree being built, the
// scope stack with the class of every declared name, and the flags that
// steer the scanner. There is exactly one object, `ansi_c_parser`; it is
// not re-entrant, so one parse runs at a time in the process. Every user
// calls `clear` before parsing: the scope stack is empty until then.
//
// Scopes give every declared name a parse-tree name unique in the
// translation unit: the prefixes of the enclosing scopes (nothing at file
// scope, f:: in function f, f::1:: for its first block) followed by the
// name, or by "tag-" and the name for a tag, so tags and objects of one
// name never collide. Look-ups walk from the innermost scope outwards.
#ifndef QUORVEL_ANSI_C_ANSI_C_PARSER_H
#define QUORVEL_ANSI_C_ANSI_C_PARSER_H

#include <iosfwd>
#include <list>
#include <string>
#include <unordered_map>

#include <util/parser.h>
#include <util/type.h>

#include <ansi-c/ansi_c_parse_tree.h>

class ansi_c_parsert : public parsert
{
public:
  ansi_c_parse_treet parse_tree;

  // Set by the scanner after struct, union and enum: the next identifier
  // is looked up as a tag.
  bool tag_following = false;

  // Parenthesis depth while the scanner skips an attribute, declspec or
  // pragma group.
  unsigned parenthesis_counter = 0;

  // What the input is; the scanner hands it to the grammar as its first
  // token.
  enum grammart
  {
    LANGUAGE = 0,  // a whole translation unit
    EXPRESSION = 1 // one expression
  };
  grammart grammar = LANGUAGE;

  // Microsoft selects its keywords in the scanner and puts every tag into
  // the outermost scope under its bare name.
  enum dialectt
  {
    DIALECT_GCC = 1,
    DIALECT_MICROSOFT = 2
  };
  dialectt dialect = DIALECT_GCC;

  enum id_classt
  {
    ID_CLASS_UNKNOWN = 0, // a look-up that finds nothing; never stored
    ID_CLASS_SYMBOL = 1,  // object, function, parameter, enumeration constant
    ID_CLASS_TYPEDEF = 2,
    ID_CLASS_TAG = 3
  };

  class identifiert
  {
  public:
    id_classt id_class = ID_CLASS_UNKNOWN;
  };

  class scopet
  {
  public:
    // Ordinary names under their base name, tags under "tag-" and the name.
    typedef std::unordered_map<irep_idt, identifiert> name_mapt;
    name_mapt name_map;

    // Put before every name declared here to form its parse-tree name.
    std::string prefix;

    // Blocks opened directly inside this scope.
    unsigned compound_counter = 0;

    // Anonymous tags named in this scope.
    unsigned anon_count = 0;

    // "Prefix: " and the prefix, then one "  ID: key CLASS: n" line per
    // entry in the map's order.
    void print(std::ostream &out) const;
  };

  typedef std::list<scopet> scopest;
  // Outermost first; the current scope is the last.
  scopest scopes;

  ~ansi_c_parsert() override = default;

  // Resets between parses: parsert::clear, the parse tree, both flags, and
  // the scopes down to one empty outermost scope. The input, the function
  // name, the line text, the message handler, `grammar` and `dialect` stay.
  void clear() override;

  // Runs the grammar over the scanner's tokens; true (failure) after a
  // syntax error, when the grammar's stack is exhausted ("memory
  // exhausted"), when a tree would be nested more than 10000 levels deep, or
  // when anything is thrown while parsing (reported as one error). The
  // parse tree keeps what was appended before the failure.
  bool parse() override;

  // The innermost scope; there must be one.
  scopet &current_scope();
  const scopet &current_scope() const;

  // Opens a scope whose prefix is the current prefix followed by `prefix`.
  void new_scope(const std::string &prefix);

  // Looks the name up (as "tag-" + name when `tag`), innermost scope first.
  // Found: `name` becomes that scope's prefix followed by the key and the
  // stored class is returned. Otherwise `name` stays and the result is
  // ID_CLASS_UNKNOWN.
  id_classt lookup(std::string &name, bool tag) const;

  // The class that a declaration of this (combined) type declares: a
  // typedef keyword anywhere in the specifiers, under any number of
  // declarator levels, makes a typedef name; a struct, union or enum a tag;
  // anything else an ordinary symbol.
  static id_classt get_class(const typet &type);

  // Splits a declarator chain ("pointer", "array", "code", ... linked
  // through "subtype"; "merged_type" continues with its last subtype) at its
  // innermost end: a "symbol" is copied into `identifier`, "nil" (abstract
  // declarator) makes `identifier` nil, and the end is replaced by `type`,
  // so the declarator becomes the declared name's complete type. A chain
  // that ends anywhere else is malformed: a std::string is thrown, which
  // the grammar reports as a parse error.
  static void convert_declarator(irept &declarator, const typet &type, irept &identifier);

  // Builds a "declaration" into `dest` (its old content is discarded) from
  // the specifiers' type and a declarator; with `put_into_scope` the name
  // is entered into the current scope (a Microsoft tag: the outermost one),
  // where an existing key keeps its first entry.
  void new_declaration(const irept &type, irept &declarator, exprt &dest, bool is_tag,
                       bool put_into_scope);
};

// The one parser shared by the C scanner, grammar and language object.
extern ansi_c_parsert ansi_c_parser;

#endif
