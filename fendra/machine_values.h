// What every part of the evaluator reads of types and values: the width of
// a bit-vector type, which types are integers, a value as a number, the
// components of a struct type and the size of an array type. Each is a
// lookup on the type or the value; none changes a state.
#ifndef QUORVEL_FENDRA_MACHINE_VALUES_H
#define QUORVEL_FENDRA_MACHINE_VALUES_H

#include <fendra/program.h>
#include <fendra/value.h>

#include <util/irep.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/symbol.h>
#include <util/type.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fendra
{
// The width of a bit-vector type, read from its text so that no malformed
// width (missing, zero, negative, not a number, or far too wide) reaches any
// arithmetic: 2^width is computed for every choice and every wrap-around.
std::size_t width_of(const typet &t);
bool is_bv(const typet &t);
bool is_integral(const typet &t);
rationalt as_rational(const valuet &v);
mp_integer as_integer(const valuet &v);
// The same, taking the number out of a value that is done with.
rationalt as_rational(valuet &&v);
mp_integer as_integer(valuet &&v);
// `i` wrapped to the bit vector of width `w` (the low bits, in two's
// complement when signed) where the result is a machine word, as it is for
// nearly every value; empty for a width over 64 and for a negative number
// made unsigned of width 64.
inline std::optional<long long> wrap_word(long long i, std::size_t w, bool is_signed)
{
  if(w < 1 || w > 64)
    return std::nullopt;
  if(w == 64)
    return is_signed || i >= 0 ? std::optional<long long>(i) : std::nullopt;
  std::uint64_t bits = static_cast<std::uint64_t>(i) & ((std::uint64_t(1) << w) - 1);
  if(is_signed && (bits >> (w - 1)) != 0)
    bits |= ~std::uint64_t(0) << w;
  return static_cast<long long>(bits);
}
// A value as a condition: not zero (not null, for a pointer).
bool truth_value(const valuet &v);
// The position of a struct component by name.
std::optional<std::size_t> component_number(const typet &struct_type, const irep_idt &name);
// A value and the type that describes it can disagree in a malformed
// program: the member number is checked against the type.
// The members of a struct or union type.
const irept::subt &components_of(const typet &t);
const typet &component_type(const typet &struct_type, std::size_t n);
std::optional<mp_integer> array_size(const typet &array_type, const namespacet &);
// A character type: what C lets read and write the bytes of any object.
bool is_byte_type(const typet &t);
// Types whose values are kept as one number with a fixed byte size.
bool is_number_type(const typet &t);
// A variable or a part of one: a symbol, an index, a member, a dereference.
bool is_variable_access(const irep_idt &id);
// A comparison, of numbers or of floating-point values.
bool is_relation(const irep_idt &id);
// Whether relation `id` (=, notequal, <, <=, >, >=) holds between two
// values that compare as `cmp`: negative, zero or positive.
bool relation_holds(const irep_idt &id, int cmp);
// The relation that holds of (b, a) where `id` holds of (a, b): k < x is
// x > k.
irep_idt mirrored_relation(const irep_idt &id);
// The arrays that stand for what the environment passes to main as argv and
// envp. The checker does not model the strings, so no element is ever
// read: the entry's writes and assumptions about their terminating null are
// left out, and a program that reads an element is undecided.
bool is_environment_array(const irep_idt &name);
// A static object whose value C leaves to the environment: the number of
// arguments to main (and of environment entries), and an object declared
// extern that no file defines. Any value of its type.
bool is_environment_value(const symbolt &symbol);

// Values of nested types are built recursively; a type that contains itself
// through a type name would never end.
class nestingt
{
public:
  explicit nestingt(std::size_t &depth, std::size_t limit = 256,
                    const char *reason = "a type nested too deeply, or containing itself")
    : depth(depth)
  {
    if(depth >= limit)
      throw undecidedt(reason);
    depth++;
  }
  ~nestingt() { depth--; }
  nestingt(const nestingt &) = delete;
  nestingt &operator=(const nestingt &) = delete;

private:
  std::size_t &depth;
};

// Why a run ends at an expression nested deeper than machinet::max_nesting.
inline constexpr const char *nested_too_deeply =
  "an expression nested too deeply (more than 400 levels)";
}

#endif
