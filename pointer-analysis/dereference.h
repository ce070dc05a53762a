// dereferencet: removes one pointer dereference from an expression. The
// client (dereference_callbackt) gives the points-to set of the pointer;
// every target yields the expression that stands for "the object the
// pointer points to" when it points there, and the values are combined into
// nested "if" expressions in points-to order: the last target with a value
// is tested outermost, the first is the final else branch. Every way the
// dereference can go wrong (invalid or NULL pointer, freed or out-of-bounds
// dynamic object, wrong type, array bounds, an unusable conversion) is
// reported to the client with a guard under which it happens. When no
// target yields a value, the result is the pointer's failure symbol or a
// fresh invalid object "symex::invalid_object<n>" added to the symbol table.
//
// Guarantees: invalid objects are numbered process-wide and never repeat a
// name within a process. Targets and types of any shape are refused with a
// thrown text, never by stopping the program: the points-to sets and types
// may come from a goto binary read from a file.
//
// Cost: linear in the number of targets times the size of the pointer
// expression; type comparisons follow symbol types.
#ifndef QUORVEL_POINTER_ANALYSIS_DEREFERENCE_H
#define QUORVEL_POINTER_ANALYSIS_DEREFERENCE_H

#include <initializer_list>

#include <pointer-analysis/dereference_callback.h>
#include <util/context.h>
#include <util/expr.h>
#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>
#include <util/std_expr.h>

class dereferencet
{
public:
  // All four are kept by reference; the context receives invalid objects.
  dereferencet(const namespacet &_ns, contextt &_context, const optionst &_options,
               dereference_callbackt &_callback)
    : ns(_ns), context(_context), options(_options), callback(_callback)
  {
  }

  virtual ~dereferencet() {}

  // How the dereferenced object is used: a written string constant and a
  // freed object that is not dynamic are failures.
  enum modet
  {
    DEREF_READ = 0,
    DEREF_WRITE = 1,
    DEREF_FREE = 2
  };

  // dest, of pointer type, becomes the value of the object it points to.
  // The guard is the condition under which the dereference is evaluated.
  virtual void dereference(exprt &dest, const guardt &guard, modet mode);

  // Reports what dereference would report for dest; dest is unchanged and
  // no invalid object is made.
  virtual void add_checks(const exprt &dest, const guardt &guard, modet mode);

  // Numbers the invalid objects of every dereferencer in the process.
  static unsigned invalid_counter;

  // Some subexpression is a "dereference", an "implicit_dereference" or an
  // "index" into a pointer.
  bool has_dereference(const exprt &expr) const;

  // The expression with "member" and "index" steps stripped.
  static const exprt &get_symbol(const exprt &expr);

  // Whether the object can stand for a value of the type; an object whose
  // struct type begins with the expected struct is cast to it.
  bool dereference_type_compare(exprt &object, const typet &type) const;

  // One target: value (nil when it contributes nothing) and the condition
  // under which the pointer points to it.
  void build_reference_to(const exprt &target, modet mode, const exprt &pointer,
                          const typet &type, exprt &value, exprt &pointer_guard,
                          const guardt &guard);

  // Memory models: make a plain object usable at the type `to`, read at the
  // offset. true when the value was rewritten.
  bool memory_model(exprt &value, const typet &to, const guardt &guard, const exprt &offset);
  bool memory_model_conversion(exprt &value, const typet &to, const guardt &guard,
                               const exprt &offset);
  bool memory_model_bytes(exprt &value, const typet &to, const guardt &guard,
                          const exprt &offset);

  // The byte extraction of the configured endianness (little or big).
  static irep_idt byte_extract_id();

  // Array bounds failures of an element access ("bounds-check").
  void bounds_check(const index_exprt &expr, const guardt &guard);

  // Failures of using a plain object in the mode ("pointer-check").
  void valid_check(const exprt &object, const guardt &guard, modet mode);

protected:
  const namespacet &ns;
  contextt &context;
  const optionst &options;
  dereference_callbackt &callback;

  // Reports a failure under the guard with the conditions added in order.
  void failure(const std::string &property, const std::string &msg, const guardt &guard,
               std::initializer_list<exprt> conditions = {});

  // "wrong object type (got `A', expected `B')" and its kin.
  std::string type_message(const std::string &prefix, const typet &got,
                           const typet &expected) const;

  void dereference_dynamic(const exprt &object, const exprt &root, const exprt &offset,
                           const exprt &pointer, const typet &type, exprt &value,
                           exprt &pointer_guard, const guardt &guard);
  void dereference_plain(const exprt &object, const exprt &offset, const exprt &pointer,
                         const typet &type, modet mode, exprt &value, exprt &pointer_guard,
                         const guardt &guard);

  // A new invalid object of the type, moved into the context.
  exprt make_invalid_object(const typet &type);
};

// Types with a bit width of their own: bit vectors and fixed- and
// floating-point numbers.
bool is_a_bv_type(const typet &type);

#endif
