// The linker: merges the symbol table of one freshly checked translation
// unit (the new table) into the main table of the run.
//
// First, file-local symbols whose module was linked before and that collide
// with a symbol of the main table get the first free name + "#-mc-" + k
// (k = 1, 2, ...), and type symbols whose type conflicts with the main
// table's get name + "#link" + n (n counts every try of the call, from 0);
// the renamings are applied to names, types and values of the new table
// until nothing changes. Then each symbol moves into the main table; a
// symbol already there is merged by the rules of C linkage (declaration and
// definition, incomplete and complete types, tentative and real
// initializers) or the conflict is reported.
//
// Guarantees: the first error ends the linking and makes `c_link` return
// true (symbols moved before it stay in the main table); nothing is thrown.
// The rename passes end: new names are free in both tables and not renamed
// themselves, and a caller's renamings that never settle are refused.
// Cost: a pass is linear in the size of the new table; the passes are as
// many as the renamings are deep (one or two in practice).
#ifndef QUORVEL_ANSI_C_C_LINK_H
#define QUORVEL_ANSI_C_C_LINK_H

#include <string>
#include <unordered_set>

#include <util/base_type.h>
#include <util/context.h>
#include <util/message.h>
#include <util/namespace.h>
#include <util/replace_symbol.h>
#include <util/typecheck.h>

#include <ansi-c/fix_symbol.h>

// Links `new_context` into `context`, applying also the renamings that
// `replace_symbol` holds (which is not changed). True on error.
bool c_link(contextt &context, contextt &new_context, message_handlert &message_handler,
            const std::string &module, const replace_symbolt &replace_symbol);

class c_linkt : public typecheckt
{
public:
  c_linkt(contextt &_context, contextt &_new_context, const std::string &_module,
          fix_symbolt &_replace_symbol, message_handlert &_message_handler);

  ~c_linkt() override {}

  std::string to_string(const exprt &expr) override;
  std::string to_string(const typet &type) override;

  void typecheck() override;

protected:
  void find_clashes();
  void duplicate(symbolt &old_symbol, symbolt &new_symbol);
  // True when the old symbol's type is to be replaced by the new one's.
  bool duplicate_type(const symbolt &old_symbol, const symbolt &new_symbol, bool rename);
  void duplicate_symbol(symbolt &old_symbol, symbolt &new_symbol);
  void move(symbolt &new_symbol);

  // Records the renaming of `old_name` to `new_name` in the type map, and
  // with `use` (the renamed object as an expression) in the expression map.
  void rename(const irep_idt &old_name, const irep_idt &new_name, const exprt *use);
  // The last four lines of a conflict: each side's text and module.
  void both_sides(const char *what, const std::string &old_text, const symbolt &old_symbol,
                  const std::string &new_text, const symbolt &new_symbol);
  // Not in either table and not itself a name that gets renamed.
  bool is_free(const irep_idt &name) const;

  contextt &context;
  contextt &new_context;
  const std::string module;
  namespacet ns;
  std::unordered_set<irep_idt, dstring_hash> known_modules;
  fix_symbolt &replace_symbol;
  unsigned link_counter = 0;
};

// Type equality for linking: a structure and an incomplete structure of the
// same name count as equal.
class c_link_type_eqt : public base_type_eqt
{
public:
  explicit c_link_type_eqt(const namespacet &_ns) : base_type_eqt(_ns) {}
  ~c_link_type_eqt() override {}

  bool base_type_eq_rec(const typet &type1, const typet &type2) override;
  using base_type_eqt::base_type_eq_rec;
};

bool c_link_type_eq(const typet &type1, const typet &type2, const namespacet &ns);

#endif
