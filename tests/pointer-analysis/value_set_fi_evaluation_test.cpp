// Evaluation and reference sets of the three program-wide value sets over
// small states built in the test: the same table for all three classes, the
// validity filter of the two range-keeping ones, and reference cycles.

#include <gtest/gtest.h>

#include "value_set_fi_test_util.h"
#include <pointer-analysis/value_set_fi.h>
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>

namespace
{
using namespace vs_test;
using namespace fi_test;

exprt cast(const exprt &e, const typet &type)
{
  exprt c("typecast", type);
  c.copy_to_operands(e);
  return c;
}

const unsigned f = 1;

template <class value_sett>
class value_set_fi_evaluation_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_sett v;
  const typet ptr = pointer_to(int32());

  value_set_fi_evaluation_test()
  {
    v.from_function = f;
    v.from_location = 1;
  }

  // Adds the object to the entry of the key, offset -1 unknown, valid at
  // (f, l) where the class keeps validity.
  void put(const std::string &key, const exprt &object, long offset, unsigned l = 1)
  {
    typename value_sett::object_mapt &m = v.get_entry(key, "").object_map;
    const unsigned n = value_sett::object_numbering.number(object);
    m.write()[n] = object_at(offset);
    if constexpr(value_sett::keeps_validity)
      m.write().set_valid_at(n, f, l);
  }

  std::string values_of(const exprt &e)
  {
    std::list<exprt> answers;
    v.get_value_set(e, answers, ns);
    return describe(answers);
  }

  std::string references_of(const exprt &e)
  {
    typename value_sett::expr_sett set;
    v.get_reference_set(e, set, ns);
    return describe(std::list<exprt>(set.begin(), set.end()));
  }
};

typedef ::testing::Types<value_set_fit, value_set_fivrt, value_set_fivrnst> fi_classes;
TYPED_TEST_SUITE(value_set_fi_evaluation_test, fi_classes);

TYPED_TEST(value_set_fi_evaluation_test, values_of_expressions)
{
  auto &v = this->v;
  const typet ptr = this->ptr;
  const symbol_exprt p("ev_p", ptr), nosuch("ev_nosuch", ptr), i("ev_i", int32());
  const symbol_exprt a("ev_a", array_of(int32(), 4));
  const symbol_exprt arr("ev_arr", array_of(ptr, 2));
  const symbol_exprt s("ev_s", struct_of({{"f", array_of(ptr, 2)}}));
  this->put("ev_p", symbol_exprt("ev_x", int32()), 0);
  this->put("ev_s.f[]", symbol_exprt("ev_y", int32()), 0);

  exprt with("with", arr.type());
  with.copy_to_operands(arr, constant(0), address_of(symbol_exprt("ev_z", int32())));
  exprt string("string-constant", array_of(int16(), 3));
  exprt zero_pointer = constant(0, ptr);

  struct caset
  {
    const char *name;
    exprt expr;
    const char *values;
  };
  const std::vector<caset> cases = {
    {"no entry", nosuch, "unknown"},
    {"entry", p, "ev_x@0"},
    {"p + 3", binary("+", p, constant(3), ptr), "ev_x@3"},
    {"3 + p", binary("+", constant(3), p, ptr), "ev_x@3"},
    {"p - 3", binary("-", p, constant(3), ptr), "ev_x@-3"},
    {"p + i", binary("+", p, i, ptr), "ev_x@*"},
    {"i + 1 is no pointer", binary("+", i, constant(1), int32()), "unknown"},
    {"&a[2]", address_of(index(a, constant(2))), "ev_a[]@2"},
    {"&a[i]", address_of(index(a, i)), "ev_a[]@*"},
    {"NULL", null_pointer(ptr), "NULL@0"},
    {"0 that is not NULL", zero_pointer, "unknown"},
    {"s.f[i]", index(member(s, "f", array_of(ptr, 2)), i), "ev_y@0"},
    {"if", if_expr(p, nosuch), "ev_x@0, unknown"},
    {"cast", cast(p, pointer_to(int16())), "ev_x@0"},
    {"*&p", dereference(address_of(p)), "ev_x@0"},
    {"element of a with", index(with, i), "ev_z@0, unknown"},
    {"string constant", string, "unknown"},
    {"nondet", side_effect_expr_nondett(ptr), "unknown"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(this->values_of(c.expr), c.values);
  }

  // a symbol without entry gives the unknown object of the requested type
  typename TypeParam::object_mapt m;
  v.get_value_set(nosuch, m, this->ns);
  ASSERT_EQ(m.read().size(), 1u);
  EXPECT_EQ(TypeParam::object_numbering[m.read().begin()->first], exprt("unknown", ptr));
}

// The instance of a dynamic object holds both numbers of its allocation
// point, so allocations in two functions never share one.
TYPED_TEST(value_set_fi_evaluation_test, allocations_are_numbered_by_their_point)
{
  auto &v = this->v;
  const exprt allocation = malloc_of(int32());

  struct caset
  {
    unsigned function, location;
    const char *values;
  };
  const std::vector<caset> cases = {
    {0, 7, "dyn7@0"},
    {1, 0, "dyn4294967296@0"},
    {0, 65536, "dyn65536@0"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.values);
    v.from_function = c.function;
    v.from_location = c.location;
    EXPECT_EQ(this->values_of(allocation), c.values);
  }

  // the entry of a dynamic object is found under its instance and suffix
  v.from_function = f;
  v.from_location = 1;
  exprt object = dynamic_object_exprt(int32());
  object.op0() = from_integer(7, typet("natural"));
  object.op1() = true_exprt();
  this->put("value_set::dynamic_object7", symbol_exprt("ev_d", int32()), 2);
  EXPECT_EQ(this->values_of(object), "ev_d@2");
}

TYPED_TEST(value_set_fi_evaluation_test, reference_sets)
{
  const typet ptr = this->ptr;
  const symbol_exprt p("rs_p", ptr), nosuch("rs_nosuch", ptr), i("rs_i", int32());
  const symbol_exprt a("rs_a", array_of(int32(), 4));
  const symbol_exprt grid("rs_grid", array_of(array_of(int32(), 2), 2));
  const symbol_exprt s("rs_s", struct_of({{"g", int32()}}));
  this->put("rs_p", symbol_exprt("rs_x", int32()), 4);
  this->put("rs_p", symbol_exprt("rs_w", int32()), -1);
  this->v.get_entry("rs_empty", "");
  // a pointer to an int array that points to a short array
  const symbol_exprt pa("rs_pa", pointer_to(array_of(int32(), 4)));
  this->put("rs_pa", symbol_exprt("rs_b", array_of(int16(), 4)), 0);
  // a pointer to a struct that points to an int allocated dynamically
  const typet s_type = struct_of({{"g", int32()}});
  const symbol_exprt pd("rs_pd", pointer_to(s_type));
  exprt dynamic = dynamic_object_exprt(int32());
  dynamic.op0() = from_integer(3, typet("natural"));
  dynamic.op1() = true_exprt();
  this->put("rs_pd", dynamic, 0);
  exprt allocated_struct = dynamic_object_exprt(s_type);
  allocated_struct.op0() = from_integer(4, typet("natural"));
  allocated_struct.op1() = true_exprt();
  this->put("rs_ps", allocated_struct, 0);
  const symbol_exprt ps("rs_ps", pointer_to(s_type));

  struct caset
  {
    const char *name;
    exprt expr;
    const char *references;
  };
  const std::vector<caset> cases = {
    {"variable", a, "rs_a@0"},
    {"array of arrays", grid, "rs_grid@*"},
    {"*p", dereference(p), "rs_w@*, rs_x@4"},
    {"*p of a pointer without entry", dereference(nosuch), "unknown"},
    {"*p of a pointer without objects", dereference(symbol_exprt("rs_empty", ptr)), ""},
    {"a[0]", index(a, constant(0)), "rs_a[]@0"},
    {"a[3]", index(a, constant(3)), "rs_a[]@3"},
    {"a[i]", index(a, i), "rs_a[]@*"},
    {"s.g", member(s, "g", int32()), "rs_s.g@0"},
    // an element of an object of another type is cast to the array's type
    {"(*pa)[1]", index(dereference(pa), constant(1)), "(rs_b[])@1"},
    // a member of a dynamic object that is no struct is unknown
    {"pd->g", member(dereference(pd), "g", int32()), "unknown"},
    {"ps->g", member(dereference(ps), "g", int32()), "dyn4.g@0"},
    {"if", if_expr(a, s), "rs_a@0, rs_s@0"},
    {"cast", cast(a, int32()), "unknown"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(this->references_of(c.expr), c.references);
  }
}

// free(p) where p points to the object of instance 1: every entry holding
// that object holds the possibly freed copy instead; the range-keeping sets
// put the rewritten entries into temporary_values and leave values alone.
TYPED_TEST(value_set_fi_evaluation_test, free_marks_every_holder_of_the_instance)
{
  auto &v = this->v;
  const typet ptr = this->ptr;
  auto allocated = [](unsigned instance, bool valid) {
    exprt d = dynamic_object_exprt(int32());
    d.op0() = from_integer(instance, typet("natural"));
    if(valid)
      d.op1() = true_exprt();
    return d;
  };
  this->put("fr_p", allocated(1, true), 0);
  this->put("fr_q", allocated(1, true), 4);
  this->put("fr_q", allocated(2, true), 0);
  // not valid at the from point
  this->put("fr_q", symbol_exprt("fr_x", int32()), 0, 5);
  this->put("fr_r", allocated(2, true), 0);
  this->put("fr_s", allocated(2, false), 0);

  const typename TypeParam::object_mapt r_before = v.values.at("fr_r").object_map;
  if constexpr(!TypeParam::keeps_validity)
    v.changed = false;
  v.do_free(symbol_exprt("fr_p", ptr), this->ns);
  // the change is reported, so that the analysis revisits what follows
  if constexpr(!TypeParam::keeps_validity)
  {
    EXPECT_TRUE(v.changed);
  }

  auto objects = [&](const char *key) {
    if constexpr(TypeParam::keeps_validity)
    {
      EXPECT_EQ(describe_map(v, v.values.at(key).object_map).find('?'), std::string::npos);
      auto it = v.temporary_values.find(key);
      return it == v.temporary_values.end() ? std::string("-") : describe_map(v, it->second.object_map);
    }
    else
      return describe_map(v, v.values.at(key).object_map);
  };
  const bool all_scanned = !TypeParam::keeps_validity || TypeParam::has_references;
  EXPECT_EQ(objects("fr_p"), "dyn1?@0");
  EXPECT_EQ(objects("fr_q"), all_scanned ? "dyn1?@4, dyn2@0, fr_x@0" : "dyn1?@4, dyn2@0");
  EXPECT_EQ(objects("fr_r"), TypeParam::keeps_validity ? "-" : "dyn2@0");
  EXPECT_TRUE(v.values.at("fr_r").object_map.same_node(r_before));

  // an object freed already frees nothing; a non-pointer is refused
  v.do_free(symbol_exprt("fr_s", ptr), this->ns);
  EXPECT_EQ(objects("fr_r"), TypeParam::keeps_validity ? "-" : "dyn2@0");
  EXPECT_THROW(v.do_free(symbol_exprt("fr_p", int32()), this->ns), const char *);
}

template <class value_sett>
class value_set_fi_sharing_test : public value_set_fi_evaluation_test<value_sett>
{
};

typedef ::testing::Types<value_set_fit, value_set_fivrt> sharing_classes;
TYPED_TEST_SUITE(value_set_fi_sharing_test, sharing_classes);

// A pointer whose entry holds a reference object: its values and the
// reference set of its dereference are what the referenced entry holds,
// shifted by the reference's offset.
TYPED_TEST(value_set_fi_sharing_test, through_reference_objects)
{
  const typet ptr = this->ptr;
  this->put("sh_q", symbol_exprt("sh_a", int32()), 0);
  this->put("sh_q", symbol_exprt("sh_b", int32()), -1);
  this->put("sh_p", reference("sh_q", ptr), 4);
  this->put("sh_r", reference("sh_none", ptr), 0);

  EXPECT_EQ(this->values_of(symbol_exprt("sh_p", ptr)), "sh_a@4, sh_b@*");
  EXPECT_EQ(this->references_of(dereference(symbol_exprt("sh_p", ptr))), "sh_a@4, sh_b@*");
  // a reference to an entry that does not exist stands for its variable
  EXPECT_EQ(this->references_of(dereference(symbol_exprt("sh_r", ptr))), "sh_none@0");
  EXPECT_EQ(this->values_of(symbol_exprt("sh_r", ptr)), "sh_none@0");
}

// a = b; b = a; of two tracked pointers: each entry refers to the other.
// Evaluation and reference sets end, and find the one real object.
TEST(value_set_fi_cycle_test, references_in_a_cycle_end)
{
  symbols_fixturet symbols;
  value_set_fit v;
  const typet ptr = pointer_to(int32());
  auto put = [&](const char *key, const exprt &object, long offset) {
    auto &m = v.get_entry(key, "").object_map;
    v.insert(m, value_set_fit::object_numbering.number(object), object_at(offset));
  };
  put("cy_a", reference("cy_b", ptr), 0);
  put("cy_a", symbol_exprt("cy_x", int32()), 0);
  put("cy_b", reference("cy_a", ptr), 0);

  value_set_fit::object_mapt m;
  value_set_fit::reference_guardt guard;
  v.get_value_set_rec(reference("cy_a", ptr), m, "", ptr, symbols.ns, guard);
  EXPECT_EQ(describe_map(v, m), "unknown");
  EXPECT_TRUE(guard.empty());

  value_set_fit::object_mapt r;
  v.get_reference_set_sharing_rec(reference("cy_a", ptr), r, symbols.ns);
  EXPECT_EQ(describe_map(v, r), "cy_x@0");

  std::list<exprt> answers;
  v.get_value_set(symbol_exprt("cy_b", ptr), answers, symbols.ns);
  // resolved by flattening, which cuts the cycle at the cost of the offset
  EXPECT_EQ(describe(answers), "cy_x@*");

  value_set_fit::expr_sett set;
  v.get_reference_set(dereference(symbol_exprt("cy_a", ptr)), set, symbols.ns);
  EXPECT_EQ(set.size(), 1u);
}

// The range-keeping sets read only the objects valid at the from point, so
// the same expression has other values at other points.
TEST(value_set_fivr_evaluation_test, only_objects_valid_at_the_from_point)
{
  symbols_fixturet symbols;
  const typet ptr = pointer_to(int32());
  const symbol_exprt p("vf_p", ptr);

  value_set_fivrt fivr;
  value_set_fivrnst fivrns;
  auto put = [&](auto &v, const char *name, unsigned l) {
    auto &m = v.get_entry("vf_p", "").object_map;
    const unsigned n = v.object_numbering.number(symbol_exprt(name, int32()));
    m.write()[n] = object_at(0);
    m.write().set_valid_at(n, f, l);
  };
  put(fivr, "vf_x", 1);
  put(fivr, "vf_w", 5);
  put(fivrns, "vf_x", 1);
  put(fivrns, "vf_w", 5);

  for(unsigned l : {1u, 5u, 9u})
  {
    SCOPED_TRACE(l);
    const char *expected = l == 1 ? "vf_x@0" : l == 5 ? "vf_w@0" : "";
    fivr.from_function = fivrns.from_function = f;
    fivr.from_location = fivrns.from_location = l;
    std::list<exprt> a, b;
    fivr.get_value_set(p, a, symbols.ns);
    fivrns.get_value_set(p, b, symbols.ns);
    EXPECT_EQ(describe(a), expected);
    EXPECT_EQ(describe(b), expected);
  }
}

TYPED_TEST(value_set_fi_evaluation_test, malformed_expressions_are_refused)
{
  exprt one_operand_if("if", this->ptr);
  one_operand_if.copy_to_operands(symbol_exprt("m_p", this->ptr));
  const exprt two_pointers =
    binary("+", symbol_exprt("m_p", this->ptr), symbol_exprt("m_q", this->ptr), this->ptr);
  exprt call("sideeffect", this->ptr);
  call.set("statement", "function_call");
  exprt index_of_int("index", int32());
  index_of_int.copy_to_operands(symbol_exprt("m_i", int32()), constant(0));

  for(const exprt &e : {one_operand_if, two_pointers, call, index_of_int})
  {
    SCOPED_TRACE(e.id_string());
    typename TypeParam::object_mapt m;
    bool thrown = false;
    try
    {
      this->v.get_value_set(e, m, this->ns);
    }
    catch(const char *)
    {
      thrown = true;
    }
    catch(const std::string &)
    {
      thrown = true;
    }
    EXPECT_TRUE(thrown);
  }
}
} // namespace
