// Assignment of the three program-wide value sets over small states built
// in the test: suffixes, weak and strong stores, stores through one,
// several and unknown targets, untracked variables, aggregates, reference
// cycles and malformed trees.

#include <gtest/gtest.h>

#include <sstream>

#include "value_set_fi_test_util.h"
#include <pointer-analysis/value_set_fi.h>
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>

namespace
{
using namespace vs_test;
using namespace fi_test;

const unsigned f = 3;

template <class value_sett>
class value_set_fi_assign_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_sett v;
  const typet ptr = pointer_to(int32());

  // The step goes from (f, 1) to (f, 2).
  value_set_fi_assign_test()
  {
    v.from_function = v.to_function = f;
    v.from_location = 1;
    v.to_location = 2;
  }

  // Adds the object to the entry of the key, offset -1 unknown, valid at
  // the from point where the class keeps validity.
  void put(const std::string &key, const exprt &object, long offset = 0)
  {
    typename value_sett::object_mapt &m = v.get_entry(key, "").object_map;
    const unsigned n = value_sett::object_numbering.number(object);
    m.write()[n] = object_at(offset);
    if constexpr(value_sett::keeps_validity)
      m.write().set_valid_at(n, f, v.from_location);
  }

  void track(const std::string &key) { v.get_entry(key, ""); }

  void assign(const exprt &lhs, const exprt &rhs, bool keep_old_values = false)
  {
    if constexpr(value_sett::keeps_validity)
      v.assign(lhs, rhs, ns, keep_old_values);
    else
      v.assign(lhs, rhs, ns);
  }

  // Ends the step: the range-keeping sets hand over; the next step goes
  // from this step's to point to the location after it.
  void step()
  {
    if constexpr(value_sett::keeps_validity)
      v.handover();
    v.from_location = v.to_location++;
  }

  // What the entry of the key stands for at the from point, references
  // resolved; "-" without an entry.
  std::string now(const std::string &key)
  {
    auto it = v.values.find(key);
    if(it == v.values.end())
      return "-";
    typename value_sett::object_mapt m;
    if constexpr(value_sett::has_references)
      v.flatten(it->second, m);
    else
      for(const auto &o : it->second.object_map.read())
        if(it->second.object_map.read().is_valid_at(o.first, v.from_function, v.from_location))
          m.write()[o.first] = o.second;
    return describe_map(v, m);
  }

  symbol_exprt object(const std::string &name) { return symbol_exprt(name, int32()); }
};

typedef ::testing::Types<value_set_fit, value_set_fivrt, value_set_fivrnst> fi_classes;
TYPED_TEST_SUITE(value_set_fi_assign_test, fi_classes);

TYPED_TEST(value_set_fi_assign_test, stores_by_left_side)
{
  const typet ptr = this->ptr;
  const bool strong = TypeParam::keeps_validity;
  const typet inner = struct_of({{"b", ptr}});
  const symbol_exprt s("as_s", struct_of({{"a", array_of(inner, 2)}}));
  const symbol_exprt p("as_p", ptr), q("as_q", pointer_to(ptr)), i("as_i", int32());
  const exprt x = address_of(this->object("as_x"));
  exprt cast("typecast", ptr);
  cast.copy_to_operands(p);

  struct caset
  {
    const char *name;
    exprt lhs;
    const char *key;
    const char *strong_result;
    const char *weak_result;
  };
  const std::vector<caset> cases = {
    {"member of an element of a member",
     member(index(member(s, "a", array_of(inner, 2)), i), "b", ptr), "as_s.a[].b", "as_x@0",
     "as_x@0"},
    {"variable", p, "as_p", "as_x@0", "as_old@0, as_x@0"},
    {"through a pointer with one target", dereference(q), "as_p", "as_x@0", "as_old@0, as_x@0"},
    {"cast", cast, "as_p", "as_x@0", "as_old@0, as_x@0"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    this->v.values.clear();
    this->track("as_s.a[].b");
    this->put("as_p", this->object("as_old"));
    this->put("as_q", p);
    this->assign(c.lhs, x);
    this->step();
    EXPECT_EQ(this->now(c.key), strong ? c.strong_result : c.weak_result);
  }

  // an untracked variable is passed over
  TypeParam &v = this->v;
  if constexpr(!TypeParam::keeps_validity)
    v.changed = false;
  this->assign(symbol_exprt("as_untracked", ptr), x);
  this->step();
  EXPECT_EQ(this->now("as_untracked"), "-");
  if constexpr(!TypeParam::keeps_validity)
  {
    EXPECT_FALSE(v.changed);
  }
}

TYPED_TEST(value_set_fi_assign_test, several_or_unknown_targets_are_weak)
{
  const typet ptr = this->ptr;
  const symbol_exprt p1("at_p1", ptr), p2("at_p2", ptr), q("at_q", pointer_to(ptr));
  const symbol_exprt nowhere("at_nowhere", pointer_to(ptr));
  const exprt x = address_of(this->object("at_x"));

  this->put("at_p1", this->object("at_a"));
  this->put("at_p2", this->object("at_b"));
  this->put("at_q", p1);
  this->put("at_q", p2);
  this->put("value_set::return_value9", this->object("at_r"));
  this->put("value_set::at_f::argument$0", this->object("at_arg"));

  // both targets keep what they held
  this->assign(dereference(q), x);
  this->step();
  EXPECT_EQ(this->now("at_p1"), "at_a@0, at_x@0");
  EXPECT_EQ(this->now("at_p2"), "at_b@0, at_x@0");

  // a store through a pointer that may point anywhere reaches every
  // variable part and dynamic object, not the argument and return entries
  this->put("value_set::dynamic_object4", this->object("at_d"), 0);
  const exprt y = address_of(this->object("at_y"));
  this->assign(dereference(nowhere), y);
  this->step();
  EXPECT_EQ(this->now("at_p1"), "at_a@0, at_x@0, at_y@0");
  EXPECT_EQ(this->now("value_set::dynamic_object4"), "at_d@0, at_y@0");
  EXPECT_EQ(this->now("value_set::return_value9"), "at_r@0");
  EXPECT_EQ(this->now("value_set::at_f::argument$0"), "at_arg@0");

  // a value that holds no pointer changes nothing
  const symbol_exprt int_nowhere("at_int_nowhere", pointer_to(int32()));
  this->assign(dereference(int_nowhere), constant(5));
  this->step();
  EXPECT_EQ(this->now("at_p2"), "at_b@0, at_x@0, at_y@0");
}

TYPED_TEST(value_set_fi_assign_test, aggregates)
{
  const typet ptr = this->ptr;
  const exprt x = address_of(this->object("ag_x"));
  const exprt y = address_of(this->object("ag_y"));
  const exprt z = address_of(this->object("ag_z"));

  // an array constant: every element into the one element entry
  const symbol_exprt a("ag_a", array_of(ptr, 3));
  this->track("ag_a[]");
  exprt array("array", a.type());
  array.copy_to_operands(x, y, z);
  this->assign(a, array);

  // a struct with a method: the third component takes operand 2
  typet code("code");
  const typet s_type = struct_of({{"m1", ptr}, {"method", code}, {"m3", ptr}});
  const symbol_exprt s("ag_s", s_type);
  this->track("ag_s.m1");
  this->track("ag_s.m3");
  exprt value("struct", s_type);
  value.copy_to_operands(x, exprt("nil"), z);
  this->assign(s, value);
  this->step();

  // "with" replacing m1: m1 the new value, m3 taken from the old struct
  const symbol_exprt t("ag_t", s_type);
  this->track("ag_t.m1");
  this->track("ag_t.m3");
  exprt designator("member_name");
  designator.set("component_name", "m1");
  exprt with("with", s_type);
  with.copy_to_operands(s, designator, y);
  this->assign(t, with);

  // "unknown" for a struct: every member
  const symbol_exprt u("ag_u", s_type);
  this->track("ag_u.m1");
  this->assign(u, exprt("unknown", s_type));

  this->step();
  EXPECT_EQ(this->now("ag_a[]"), "ag_x@0, ag_y@0, ag_z@0");
  EXPECT_EQ(this->now("ag_s.m1"), "ag_x@0");
  EXPECT_EQ(this->now("ag_s.m3"), "ag_z@0");
  EXPECT_EQ(this->now("ag_t.m1"), "ag_y@0");
  EXPECT_EQ(this->now("ag_u.m1"), "unknown");
  EXPECT_EQ(this->now("ag_t.m3"), "ag_z@0");
}

TYPED_TEST(value_set_fi_assign_test, conditional_right_side_keeps_old_values)
{
  const typet ptr = this->ptr;
  const symbol_exprt p("ac_p", ptr);
  this->put("ac_p", this->object("ac_old"));
  this->assign(p, if_expr(address_of(this->object("ac_x")), address_of(this->object("ac_y"))));
  this->step();
  EXPECT_EQ(this->now("ac_p"), "ac_old@0, ac_x@0, ac_y@0");
}

TYPED_TEST(value_set_fi_assign_test, elements_and_allocations_are_weak)
{
  const typet ptr = this->ptr;
  const symbol_exprt a("ae_a", array_of(ptr, 2)), i("ae_i", int32());
  this->put("ae_a[]", this->object("ae_first"));
  this->assign(index(a, constant(1)), address_of(this->object("ae_second")));

  // the return value reaches the set even when nothing created its entry
  this->assign(symbol_exprt("value_set::return_value7", ptr), address_of(this->object("ae_r")));

  dynamic_object_exprt d(int32());
  d.instance() = exprt("constant", typet("natural"));
  d.instance().set("value", "12");
  d.valid() = true_exprt();
  this->put("value_set::dynamic_object12", this->object("ae_d"));
  this->assign(d, address_of(this->object("ae_e")));

  this->step();
  EXPECT_EQ(this->now("ae_a[]"), "ae_first@0, ae_second@0");
  EXPECT_EQ(this->now("value_set::return_value7"), "ae_r@0");
  EXPECT_EQ(this->now("value_set::dynamic_object12"), "ae_d@0, ae_e@0");
}

TYPED_TEST(value_set_fi_assign_test, malformed_trees_are_refused)
{
  const typet ptr = this->ptr;
  const symbol_exprt p("am_p", ptr);
  this->track("am_p");

  exprt two_operand_if("if", ptr);
  two_operand_if.copy_to_operands(p, p);
  exprt two_operand_dereference("dereference", ptr);
  two_operand_dereference.copy_to_operands(p, p);
  exprt plus("plus", ptr);
  plus.copy_to_operands(p, p);
  exprt lone_index("index", ptr);
  lone_index.copy_to_operands(p);
  const typet s_type = struct_of({{"m", ptr}});
  const symbol_exprt s("am_s", s_type);

  struct caset
  {
    const char *name;
    exprt lhs, rhs;
    const char *text;
  };
  const std::vector<caset> cases = {
    {"if with two operands", p, two_operand_if, "if takes three operands"},
    {"dereference with two operands", two_operand_dereference, p,
     "dereference expected to have one operand"},
    {"unknown left side", plus, p, "assign NYI: `plus'"},
    {"index with one operand", lone_index, p, "index expected to have two operands"},
    {"struct from a pointer", s, p, "assignment of a value of another type to a struct"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    std::string text;
    try
    {
      this->assign(c.lhs, c.rhs);
    }
    catch(const char *e)
    {
      text = e;
    }
    catch(const std::string &e)
    {
      text = e;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, c.text);
    // the range-keeping sets name both types of a failed struct assignment
    if(std::string(c.name) == "struct from a pointer" && TypeParam::keeps_validity)
    {
      EXPECT_EQ(out.substr(0, 5), "RHS: ");
    }
  }
}

// Classes whose entries share objects through reference objects.
template <class value_sett>
class value_set_fi_assign_sharing_test : public value_set_fi_assign_test<value_sett>
{
};

typedef ::testing::Types<value_set_fit, value_set_fivrt> sharing_classes;
TYPED_TEST_SUITE(value_set_fi_assign_sharing_test, sharing_classes);

TYPED_TEST(value_set_fi_assign_sharing_test, reference_cycles_end)
{
  const typet ptr = this->ptr;
  const typet pptr = pointer_to(ptr);
  const symbol_exprt a("ar_a", pptr), b("ar_b", pptr), p("ar_p", ptr);
  this->track("ar_a");
  this->track("ar_b");
  this->put("ar_a", p);
  this->track("ar_p");

  // a = b; b = a: each entry now refers to the other
  this->assign(a, b, true);
  this->assign(b, a, true);
  this->step();

  // a store through the cycle reaches p once
  const exprt x = address_of(this->object("ar_x"));
  this->assign(dereference(a), x);
  this->step();
  EXPECT_EQ(this->now("ar_p"), "ar_x@0");

  // a reference object as the left side stands for what its entry points
  // to: through a to p, whose object x is untracked, so anywhere
  this->assign(reference("ar_b", pptr), address_of(p));
  this->step();
  EXPECT_EQ(this->now("ar_p"), "ar_p@0, ar_x@0");
}

TEST(value_set_fivr_assign_test, right_side_reaching_the_variable_keeps_old_values)
{
  symbols_fixturet fixture;
  const typet ptr = pointer_to(int32());
  const symbol_exprt p("ak_p", pointer_to(ptr));

  auto run = [&](auto &v) {
    v.from_function = v.to_function = f;
    v.from_location = 1;
    v.to_location = 2;
    auto &m = v.get_entry("ak_p", "").object_map;
    const unsigned n = std::decay_t<decltype(v)>::object_numbering.number(
      symbol_exprt("ak_old", ptr));
    m.write()[n] = object_at(0);
    m.write().set_valid_at(n, f, 1);
    v.assign(p, address_of(p), fixture.ns, false);
    v.handover();
    std::list<exprt> answers;
    v.from_location = 2;
    v.get_value_set(p, answers, fixture.ns);
    return describe(answers);
  };

  value_set_fivrt fivr;
  value_set_fivrnst fivrns;
  EXPECT_EQ(run(fivr), "ak_old@0, ak_p@0");
  EXPECT_EQ(run(fivrns), "ak_p@0");
}
} // namespace
