// ansi_c_convert_typet: turns the raw declaration specifiers that the
// grammar leaves (one tree per word, gathered under a "merged_type") into
// the one C type they denote in the configured data model.
//
// `read` counts the type words, collects the storage-class words into
// `c_storage_spec` and the qualifiers into `c_qualifiers`, and keeps every
// other tree (typedef names, tags, void, "type_of" ...) in `defined_types`.
// `write` then builds the type and puts exactly the qualifiers read onto it,
// also onto a defined type, whose own qualifiers are replaced. A combination
// that denotes no type (for example "unsigned float") is reported once, as
// an error at the location of the tree given to `read`, and the integer 0
// is thrown; the type then holds no usable result. `read` clears the
// reader, so one reader serves any number of read/write pairs.
//
// Cost: linear in the number of specifier trees; the defined types are
// copied once (shared subtrees, no deep copy).
#ifndef QUORVEL_ANSI_C_ANSI_C_CONVERT_TYPE_H
#define QUORVEL_ANSI_C_ANSI_C_CONVERT_TYPE_H

#include <cstdint>
#include <list>

#include <ansi-c/c_qualifiers.h>
#include <ansi-c/c_storage.h>
#include <util/location.h>
#include <util/message_stream.h>
#include <util/type.h>

class ansi_c_convert_typet : public message_streamt
{
public:
  explicit ansi_c_convert_typet(message_handlert &handler) : message_streamt(handler)
  {
    location.make_nil();
  }

  // How often each type word occurred.
  std::uint32_t unsigned_count = 0, signed_count = 0, char_count = 0, int_count = 0,
                short_count = 0, long_count = 0, double_count = 0, float_count = 0,
                bool_count = 0, int8_count = 0, int16_count = 0, int32_count = 0,
                int64_count = 0, ptr32_count = 0, ptr64_count = 0;

  c_storage_spect c_storage_spec;
  c_qualifierst c_qualifiers;
  // The "#location" of the tree given to `read`; nil when it has none.
  locationt location;
  // The trees that are no specifier word, in the order met.
  std::list<typet> defined_types;

  // Clears the reader and reads the specifier tree.
  void read(const typet &type);

  // Replaces `type` by the C type of the words read; on an invalid
  // combination reports the error and throws 0.
  void write(typet &type);

protected:
  void clear();
  void read_rec(const typet &type);

  // Any of the fifteen words counted.
  bool any_word() const;

  // Reports `text` at `location` and throws 0.
  [[noreturn]] void fail(const char *text);

  void write_float(typet &type);
  void write_integer(typet &type);
};

#endif
