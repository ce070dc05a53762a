// The binary encoding of trees and identifiers inside goto binaries, with
// sharing: every distinct text and every distinct tree (equal including
// comments) is written once per file, each later occurrence as a 4-byte
// number.
//
// Wire format (numbers are 4 bytes, most significant first):
//   plain string   bytes with 0x00 and '\' preceded by '\', then 0x00
//   string ref     writer's interning number [+ plain string, first time]
//   tree ref       reference number [+ body, first time]
//   body           string ref of the id,
//                  'S' tree-ref per unnamed child,
//                  'N' string-ref tree-ref per named child (map order),
//                  'C' string-ref tree-ref per comment (map order), 0x00
// Tree numbers are handed out 0, 1, 2, ... in order of first writing (a
// node before its new subtrees); string numbers are the writer's own.
//
// The reader takes files from outside and survives any bytes: it reads
// iteratively, bounds the height of the trees it builds, sizes its tables
// only from what the input has already shown, and fails on a truncated
// stream. Failures are thrown: the integer 0 (after "irep not terminated. "
// on standard error) for a body without its 0x00, and C strings for the
// rest. The writer throws when its stream fails.
//
// Cost: writing hashes every node once per tree written (a shared node once
// per file) and looks every subtree up once per occurrence (see
// irep_sharing_tablet);
// reading is linear in the input and shares every repeated tree (one node
// in memory per reference number).
#ifndef QUORVEL_UTIL_IREP_SERIALIZATION_H
#define QUORVEL_UTIL_IREP_SERIALIZATION_H

#include <cstdint>
#include <istream>
#include <list>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <util/irep.h>
#include <util/irep_sharing_table.h>

class symbolt;

void write_long(std::ostream &out, unsigned u);
void write_string(std::ostream &out, const std::string &s);

class irep_serializationt
{
public:
  // The sharing tables of one file, shared by all serializers of it.
  class ireps_containert
  {
  public:
    ireps_containert() = default;
    ireps_containert(const ireps_containert &) = delete;
    ireps_containert &operator=(const ireps_containert &) = delete;

    // reader: reference number -> (seen, tree read under it)
    std::vector<std::pair<bool, irept>> irep_read_table;
    // writer: tree -> the reference number it was written under
    irep_sharing_tablet irep_write_table;
    // writer: bit n is set once the text of string number n was written
    std::vector<bool> written_string_bits;
    // reader: writer's string number -> text. A map, as the writer's
    // numbers may be sparse and a table indexed by them could be made
    // arbitrarily large by one number.
    std::unordered_map<unsigned, irep_idt> read_string_table;

    // reader: height of the tree under each seen reference number
    std::vector<unsigned> irep_read_heights;
    // reader: tree reference numbers read so far; a new number must be
    // below it, which holds for every file numbered as the writer does.
    std::uint64_t tree_numbers_read = 0;

    void clear();
  };

  // Trees read may be at most this many levels high. The rest of the system
  // walks trees recursively, so a deeper tree from a file would overflow the
  // stack there.
  static constexpr unsigned max_height = 10000;

  explicit irep_serializationt(ireps_containert &_ireps_container);

  void clear();

  // Writes the tree; its unshared size (see irep_sharing_tablet::resultt).
  std::uint64_t reference_convert(const irept &irep, std::ostream &out);
  void reference_convert(std::istream &in, irept &irep);

  void write_irep(std::ostream &out, const irept &irep);
  void read_irep(std::istream &in, irept &irep);

  void write_string_ref(std::ostream &out, const irep_idt &s);
  irep_idt read_string_ref(std::istream &in);

  // At the end of the stream the missing bytes read as all ones; 0 when the
  // stream had already failed.
  unsigned read_long(std::istream &in);
  irep_idt read_string(std::istream &in);

  // The number the tree is written under: an equal tree's, else the next.
  std::uint64_t insert_on_write(const irept &irep);
  unsigned insert_on_read(unsigned id, const irept &irep);
  // Every tree read so far, each once however often it is shared: a check
  // of what a file holds need not walk the shared trees again.
  const std::vector<std::pair<bool, irept>> &trees_read() const
  {
    return ireps_container.irep_read_table;
  }

protected:
  ireps_containert &ireps_container;

  void write_reference(std::ostream &out, const irept &irep,
                       const irep_sharing_tablet::resultt &entered);
  // The body of `irep`; `entered`: the tree was entered in the table, so
  // its children are entered as its subtrees.
  void write_body(std::ostream &out, const irept &irep, bool entered);
  std::vector<char> read_buffer;

  struct framet;
  void read_tree(std::istream &in, irept &irep, bool with_number);
  bool read_tree_number(std::istream &in, unsigned &number);
  unsigned read_checked_long(std::istream &in);
};

// Writes and reads whole symbols as one tree each.
class symbol_serializationt : public irep_serializationt
{
public:
  explicit symbol_serializationt(ireps_containert &_ireps_container)
    : irep_serializationt(_ireps_container)
  {
  }

  void convert(const symbolt &sym, std::ostream &out);
  void convert(std::istream &in, irept &irep);

protected:
  // keeps the tree form of every symbol written
  std::list<irept> written_symbols;
};

#endif
