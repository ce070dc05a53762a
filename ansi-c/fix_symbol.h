// fix_symbolt: the renamings of one linking step, applied to a symbol table.
// The type map holds every renamed symbol (old name to a "symbol" tree whose
// "identifier" is the new name), the expression map also the uses of renamed
// file-local objects (old name to the new symbol expression). `fix_context`
// gives renamed symbols their new names; `fix_symbol` rewrites one symbol's
// name, type and value. Both report whether they changed anything, so that
// the linker can repeat them until the table stays as it is.
//
// `renamings_cycle` finds maps that can never settle: a replacement tree
// that, directly or through other entries, holds a use of the name it
// replaces where the next pass would replace it again.
// Cost: one walk of the type and value per fixed symbol; nodes are copied
// only on the paths to what changes.
#ifndef QUORVEL_ANSI_C_FIX_SYMBOL_H
#define QUORVEL_ANSI_C_FIX_SYMBOL_H

#include <util/context.h>
#include <util/replace_symbol.h>

class fix_symbolt : public replace_symbolt
{
public:
  // True when the symbol's name, type or value changed.
  bool fix_symbol(symbolt &symbol);

  // Every symbol named by a key of the type map is taken out of the table
  // and put back under its new name. True when a symbol was renamed.
  bool fix_context(contextt &context);

  // A key whose replacement leads back to itself, the empty name when
  // there is none.
  irep_idt renamings_cycle() const;

  // The walk of replace_symbolt, skipped over every subtree where it would
  // neither replace anything nor add a missing "type", "components" or
  // "arguments" child: the base walk makes each node it passes private,
  // which copies every node that checked trees share (their types above
  // all) even when there is nothing to rename. Same results, same trees.
  bool replace(exprt &dest) override;
  bool replace(typet &dest) override;

  ~fix_symbolt() override {}
};

#endif
