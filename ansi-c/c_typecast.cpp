/*
 * Applies C's implicit conversions by rewriting expression trees in place. Conversion to a given
 * type resolves typedef names, then handles pointers, then asks a table of permitted pairs;
 * arithmetic conversion ranks the operands and raises them to the higher rank. Casts are added by
 * do_typecast, which turns arrays into pointers and folds constants. Problems gather in the errors
 * and warnings lists of a c_typecastt; the free functions at the end make one per call and return
 * true when it holds errors, so its warnings are dropped there.
 */
#include <ansi-c/c_typecast.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include <ansi-c/c_qualifiers.h>
#include <util/base_type.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/simplify_expr_class.h>

namespace
{
bool is_one_of(const irep_idt &id, std::initializer_list<const char *> ids)
{
  for(const char *s : ids)
  {
    if(id == s)
      return true;
  }
  return false;
}

// An array without a size counts as well, because both kinds decay to a pointer in the same way.
bool is_array(const typet &type)
{
  return type.id() == "array" || type.id() == "incomplete_array";
}

// "width" as an unsigned 32-bit number, 0 when absent; a text beyond that
// range reads as the largest value, so it never ranks as a narrow type.
std::uint32_t read_width(const typet &type)
{
  const std::string &text = type.get("width").as_string();
  // strtoull sets errno only on failure, so an old value has to be cleared first. It also accepts
  // a minus sign and wraps the number, hence the separate test for a leading '-'.
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if(errno == ERANGE || value > UINT32_MAX || (!text.empty() && text[0] == '-'))
    return UINT32_MAX;
  return static_cast<std::uint32_t>(value);
}
}

// True means that the conversion is refused. Only the outer kinds are compared and typedef names
// are not followed, so a "symbol" type passes only when both types are equal. For example,
// "signedbv" to "pointer" gives false, "floatbv" to "pointer" gives true.
bool check_c_implicit_typecast(const typet &src_type, const typet &dest_type)
{
  if(src_type == dest_type)
    return false;

  const irep_idt &src = src_type.id();
  const irep_idt &dest = dest_type.id();

  // "pointer" is absent here, so a "natural" becomes a pointer only as the constant zero, which
  // implicit_typecast_followed handles before it consults this table.
  if(src == "natural")
    return !is_one_of(dest, {"bool", "integer", "real", "complex", "unsignedbv", "signedbv",
                             "floatbv"});

  if(src == "integer")
    return !is_one_of(dest, {"bool", "real", "complex", "unsignedbv", "signedbv", "floatbv",
                             "fixedbv", "pointer"});

  if(src == "real" || src == "rational")
    return !is_one_of(dest, {"bool", "complex", "floatbv", "fixedbv"});

  if(src == "bool")
    return !is_one_of(dest, {"integer", "real", "unsignedbv", "signedbv", "pointer", "floatbv",
                             "fixedbv", "c_enum"});

  if(is_one_of(src, {"unsignedbv", "signedbv", "c_enum", "incomplete_c_enum"}))
    return !is_one_of(dest, {"unsignedbv", "bool", "integer", "real", "rational", "signedbv",
                             "floatbv", "fixedbv", "pointer", "c_enum", "incomplete_c_enum"});

  if(src == "floatbv" || src == "fixedbv")
    return !is_one_of(dest, {"bool", "integer", "real", "rational", "signedbv", "unsignedbv",
                             "floatbv", "fixedbv"});

  // implicit_typecast_followed deals with pointers and arrays that go to a pointer itself and
  // merely warns when the subtypes differ. The stricter answer for that pair therefore matters
  // only to direct calls.
  if(src == "pointer" || is_array(src_type))
  {
    const bool same_subtype = src_type.subtype() == dest_type.subtype();

    if(dest == "pointer")
      return !(same_subtype || src_type.subtype().id() == "empty" ||
               dest_type.subtype().id() == "empty");
    if(is_array(dest_type))
      return !same_subtype;
    return !is_one_of(dest, {"bool", "unsignedbv", "signedbv"});
  }

  // Other kinds, structures among them, convert only to an equal type, which the first test has
  // already accepted.
  return true;
}

typet c_typecastt::follow_with_qualifiers(const typet &type)
{
  if(type.id() != "symbol")
    return type;

  // Qualifiers sit on the node of the typedef name and would be lost by following it, so they are
  // read first and written onto the resolved type.
  c_qualifierst qualifiers;
  qualifiers.read(type);

  typet result = ns.follow(type);
  qualifiers.write(result);
  return result;
}

void c_typecastt::implicit_typecast(exprt &expr, const typet &type)
{
  const typet src_type = follow_with_qualifiers(expr.type());
  const typet dest_type = follow_with_qualifiers(type);
  implicit_typecast_followed(expr, src_type, dest_type);
}

// Expects both types already resolved, since it branches on their ids. The order of the cases
// counts: a null constant first, then pointer to pointer, where mismatches only warn, then the
// table, where a refusal records an error and leaves the expression unchanged.
void c_typecastt::implicit_typecast_followed(exprt &expr, const typet &src_type,
                                             const typet &dest_type)
{
  if(dest_type.id() == "pointer")
  {
    // A null pointer constant.
    if(expr.is_zero() &&
       is_one_of(src_type.id(), {"unsignedbv", "signedbv", "natural", "integer"}))
    {
      // The whole expression is replaced, so no cast remains: an int 0 converted to char * becomes
      // the constant NULL of type char *.
      exprt null_pointer("constant", dest_type);
      null_pointer.set("value", "NULL");
      expr.swap(null_pointer);
      return;
    }

    if(src_type.id() == "pointer" || is_array(src_type))
    {
      const typet &src_sub = src_type.subtype();
      const typet &dest_sub = dest_type.subtype();
      const typet &s = ns.follow(src_sub);
      const typet &d = ns.follow(dest_sub);

      // A pointer to void on either side matches without a warning, and two function pointers are
      // not compared. Pointers to two different number types also pass quietly.
      if(s.id() != "empty" && d.id() != "empty" && !(s.id() == "code" && d.id() == "code"))
      {
        if(!base_type_eq(src_sub, dest_sub, ns) && !(is_number(s) && is_number(d)))
          warnings.push_back("incompatible pointer types");
      }

      // The qualifiers are read as written: a typedef name carries its own.
      if(src_sub.get_bool("#constant") && !dest_sub.get_bool("#constant"))
        warnings.push_back("disregarding const");

      if(src_sub.get_bool("#volatile") && !dest_sub.get_bool("#volatile"))
        warnings.push_back("disregarding volatile");

      // Equal types need no cast, but the expression may still be typed by a typedef name; it then
      // takes the resolved type.
      if(src_type == dest_type)
        expr.type() = src_type;
      else
        do_typecast(expr, dest_type);
      return;
    }
  }

  if(check_c_implicit_typecast(src_type, dest_type))
  {
    errors.push_back("implicit conversion not permitted");
    return;
  }

  if(src_type != dest_type)
    do_typecast(expr, dest_type);
}

// The ranks are compared by their order in the enumeration, and the unsigned ones are reached by
// adding 1, so reordering the enumerators would change the conversions.
c_typecastt::c_typet c_typecastt::get_c_type(const typet &type)
{
  const irep_idt &id = type.id();
  const std::uint32_t width = read_width(type);
  const configt::ansi_ct &c = config.ansi_c;

  if(id == "signedbv" || id == "unsignedbv")
  {
    // Each unsigned rank follows its signed one.
    const int is_unsigned = id == "unsignedbv" ? 1 : 0;
    // The first limit that fits decides. With widths 8, 32, 64 and 64, an unsigned 16-bit type
    // gets RANK_INT, an unsigned 32-bit one RANK_UNSIGNED_INT, and a signed 64-bit one RANK_LONG
    // even if it was declared long long.
    const unsigned limits[] = {c.char_width, c.int_width, c.long_int_width,
                               c.long_long_int_width};
    const c_typet ranks[] = {RANK_CHAR, RANK_INT, RANK_LONG, RANK_LONG_LONG};
    for(int i = 0; i < 4; i++)
    {
      // An unsigned type wider than char but narrower than int has all its
      // values in int, so it ranks (and promotes) with int, as in C.
      if(width <= limits[i])
        return static_cast<c_typet>(ranks[i] + (ranks[i] == RANK_INT && width < c.int_width
                                                  ? 0 : is_unsigned));
    }
    return RANK_OTHER;
  }

  if(id == "bool")
    return RANK_BOOL;

  if(id == "floatbv" || id == "fixedbv")
  {
    const unsigned limits[] = {c.single_width, c.double_width, c.long_double_width};
    const c_typet ranks[] = {RANK_FLOAT, RANK_DOUBLE, RANK_LONG_DOUBLE};
    for(int i = 0; i < 3; i++)
    {
      if(width <= limits[i])
        return ranks[i];
    }
    return RANK_OTHER;
  }

  // A void pointer has a rank of its own so that the conversion of two operands can tell which
  // side has to take the other's type.
  if(id == "pointer")
    return type.subtype().id() == "empty" ? RANK_VOID_POINTER : RANK_POINTER;

  if(is_array(type))
    return RANK_POINTER;

  if(id == "c_enum" || id == "incomplete_c_enum")
    return RANK_INT;

  if(id == "symbol")
    return get_c_type(ns.follow(type));

  if(id == "rational")
    return RANK_RATIONAL;

  if(id == "real")
    return RANK_REAL;

  return RANK_OTHER;
}

// Rewrites an array a as &a[0], the pointer to its first element.
void c_typecastt::decay_array(exprt &expr, const typet &array_type)
{
  const typet element_type = array_type.subtype();
  exprt index("index", element_type);
  index.copy_to_operands(expr, gen_zero(index_type()));
  exprt address = gen_address_of(index);
  expr.swap(address);
}

void c_typecastt::implicit_typecast_arithmetic(exprt &expr, c_typet rank)
{
  const typet expr_type = ns.follow(expr.type());
  typet new_type;

  switch(rank)
  {
  case RANK_BOOL:
    new_type = typet("bool");
    break;
  case RANK_CHAR:
  case RANK_UNSIGNED_CHAR:
    // Callers raise every rank to at least int first.
    QUORVEL_ASSERT_MSG(false, "conversion to a character rank");
    return;
  case RANK_INT:
    new_type = int_type();
    break;
  case RANK_UNSIGNED_INT:
    new_type = uint_type();
    break;
  case RANK_LONG:
    new_type = long_int_type();
    break;
  case RANK_UNSIGNED_LONG:
    new_type = long_uint_type();
    break;
  case RANK_LONG_LONG:
    new_type = long_long_int_type();
    break;
  case RANK_UNSIGNED_LONG_LONG:
    new_type = long_long_uint_type();
    break;
  case RANK_INTEGER:
    new_type = typet("integer");
    break;
  case RANK_FLOAT:
    new_type = float_type();
    break;
  case RANK_DOUBLE:
    new_type = double_type();
    break;
  case RANK_LONG_DOUBLE:
    new_type = long_double_type();
    break;
  case RANK_RATIONAL:
    new_type = typet("rational");
    break;
  case RANK_REAL:
    new_type = typet("real");
    break;
  case RANK_POINTER:
    // Only an array changes at this rank. In p + 1 the integer operand stays an integer, as
    // pointer arithmetic needs.
    if(!is_array(expr_type))
      return;
    new_type = gen_pointer_type(expr_type.subtype());
    break;
  // Operands of these ranks are left as they are, and no error is recorded.
  case RANK_VOID_POINTER:
  case RANK_OTHER:
    return;
  }

  if(new_type == expr_type)
    return;

  if(new_type.id() == "pointer" && is_array(expr_type))
    decay_array(expr, expr_type);
  else
    do_typecast(expr, new_type);
}

void c_typecastt::implicit_typecast_arithmetic(exprt &expr)
{
  c_typet rank = get_c_type(expr.type());
  if(rank < RANK_INT)
    rank = RANK_INT;
  implicit_typecast_arithmetic(expr, rank);
}

// The higher rank wins, but never one below int: unsigned char with long makes both long, and int
// with unsigned int makes both unsigned int.
void c_typecastt::implicit_typecast_arithmetic(exprt &expr1, exprt &expr2)
{
  const c_typet rank1 = get_c_type(ns.follow(expr1.type()));
  const c_typet rank2 = get_c_type(ns.follow(expr2.type()));

  c_typet rank = rank1 > rank2 ? rank1 : rank2;
  if(rank < RANK_INT)
    rank = RANK_INT;

  implicit_typecast_arithmetic(expr1, rank);
  implicit_typecast_arithmetic(expr2, rank);

  // When one side is void * and the other a typed pointer, the void side is cast to the other's
  // type. That type is read after the calls above, so an array there has already become a pointer.
  if(rank == RANK_POINTER)
  {
    if(rank1 == RANK_VOID_POINTER)
    {
      const typet type2 = expr2.type();
      do_typecast(expr1, type2);
    }
    if(rank2 == RANK_VOID_POINTER)
    {
      const typet type1 = expr1.type();
      do_typecast(expr2, type1);
    }
  }
}

void c_typecastt::do_typecast(exprt &expr, const typet &type)
{
  const typet src_type = ns.follow(expr.type());

  if(is_array(src_type))
  {
    decay_array(expr, src_type);
    // Decay alone may already give the wanted type, as for an int array passed as int *; a cast is
    // added only when it does not.
    if(ns.follow(expr.type()) != ns.follow(type))
      expr.make_typecast(type);
    return;
  }

  if(src_type == type)
    return;

  // make_typecast wraps the expression, so from here on the former expression is op0().
  expr.make_typecast(type);

  if(expr.op0().id() == "constant")
  {
    // The type a sizeof measured outlives the folding of its cast.
    const irept sizeof_type = expr.op0().find("#c_sizeof_type");
    simplify_exprt simplifier(ns);
    simplifier.simplify_typecast(expr, simplify_exprt::MODE_NORMAL);
    if(sizeof_type.is_not_nil())
      expr.set("#c_sizeof_type", sizeof_type);
  }
}

bool c_implicit_typecast(exprt &expr, const typet &type, const namespacet &ns)
{
  c_typecastt typecast(ns);
  typecast.implicit_typecast(expr, type);
  return !typecast.errors.empty();
}

bool c_implicit_typecast_arithmetic(exprt &expr1, exprt &expr2, const namespacet &ns)
{
  c_typecastt typecast(ns);
  typecast.implicit_typecast_arithmetic(expr1, expr2);
  return !typecast.errors.empty();
}

// Tries the conversion on an empty expression that has only a type. Unlike the form without a
// namespace, it follows typedef names and lets differing pointer types pass: int * to char * gives
// true there and false here.
bool check_c_implicit_typecast(const typet &src_type, const typet &dest_type,
                               const namespacet &ns)
{
  c_typecastt typecast(ns);
  exprt expr;
  expr.type() = src_type;
  typecast.implicit_typecast(expr, dest_type);
  return !typecast.errors.empty();
}
