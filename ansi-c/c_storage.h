// c_storage_spect: the storage-class words of one declaration ("typedef",
// "extern", "static", "register", "inline") as five flags, all false when
// made. The words of a declarator's parts are gathered with `|=`, field by
// field. Constant time, no allocation.
#ifndef QUORVEL_ANSI_C_C_STORAGE_SPEC_H
#define QUORVEL_ANSI_C_C_STORAGE_SPEC_H

class c_storage_spect
{
public:
  bool is_typedef = false;
  bool is_extern = false;
  bool is_static = false;
  bool is_register = false;
  bool is_inline = false;

  void clear() { *this = c_storage_spect(); }

  c_storage_spect &operator|=(const c_storage_spect &other)
  {
    is_typedef |= other.is_typedef;
    is_extern |= other.is_extern;
    is_static |= other.is_static;
    is_register |= other.is_register;
    is_inline |= other.is_inline;
    return *this;
  }
};

#endif
