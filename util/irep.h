// irept: the one tree of the system. A tree is a pointer to a shared,
// reference-counted node holding an id, a map of named children, a map of
// comment children (names that begin with '#') and a vector of unnamed
// children. The maps are sorted lists (list_mapt): a node is 48 bytes, a
// named child 24 more. Copying shares the node (constant time); every change first
// makes the node private (detatch), copying it one level deep, so a change
// never shows through another copy. ==, compare and hash ignore comments;
// full_eq and full_hash include them. Maps are ordered by the names'
// interning numbers. A null node is the empty tree (empty id); the nil tree
// (id "nil") stands for an absent value. Single-threaded: counts are plain.
// Nodes and the entries of their maps come from the small-object pool.
#ifndef QUORVEL_UTIL_IREP_H
#define QUORVEL_UTIL_IREP_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include <util/dstring.h>
#include <util/invariant.h>
#include <util/list_map.h>
#include <util/small_object_pool.h>

class irept;

const irept &get_nil_irep();

class irept
{
public:
  typedef std::vector<irept> subt;
  typedef list_mapt<irep_namet, irept> named_subt;

  class dt;

  irept() : data(nullptr) {}
  explicit irept(const irep_idt &_id);

  irept(const irept &irep);
  irept(irept &&irep) noexcept : data(irep.data) { irep.data = nullptr; }

  irept &operator=(const irept &irep);
  irept &operator=(irept &&irep) noexcept
  {
    if(&irep != this)
    {
      dt *old = data;
      data = irep.data;
      irep.data = nullptr;
      remove_ref(old);
    }
    return *this;
  }

  ~irept() { remove_ref(data); }

  static void remove_ref(dt *old_data);

  void clear()
  {
    remove_ref(data);
    data = nullptr;
  }

  void make_nil()
  {
    clear();
    id(QUORVEL_ID("nil"));
  }

  void swap(irept &irep)
  {
    dt *tmp = irep.data;
    irep.data = data;
    data = tmp;
  }

  // reading: never detaches, never allocates
  inline const dt &read() const;

  inline const irep_idt &id() const;
  const std::string &id_string() const { return id().as_string(); }
  // By interning number, not by text: asked of almost every tree.
  bool is_nil() const;
  bool is_not_nil() const { return !is_nil(); }

  const irept &find(const irep_namet &name) const;
  const irep_idt &get(const irep_namet &name) const;
  long get_int(const irep_namet &name) const;
  bool get_bool(const irep_namet &name) const;

  inline const subt &get_sub() const;
  inline const named_subt &get_named_sub() const;
  inline const named_subt &get_comments() const;

  // changing: each one detaches first
  void detatch();

  void id(const irep_idt &_id);

  irept &add(const irep_namet &name);
  void set(const irep_namet &name, const irept &value) { add(name) = value; }
  // Also takes texts, through dstring's conversions. A child without
  // children of its own becomes the one leaf node shared by every such
  // child of that id: most children are leaves, so this saves a node each.
  void set(const irep_namet &name, const irep_idt &value);
  // Stored as the text of a 32-bit int: larger values wrap.
  void set(const irep_namet &name, long value);
  void remove(const irep_namet &name);

  void move_to_sub(irept &irep);
  void move_to_named_sub(const irep_namet &name, irept &irep);

  inline subt &get_sub();
  inline named_subt &get_named_sub();
  inline named_subt &get_comments();

  // comparing, hashing, printing
  bool full_eq(const irept &other) const;
  int compare(const irept &i) const;
  std::size_t hash() const;
  std::size_t full_hash() const;
  std::string pretty(unsigned indent = 0) const;

  // The s-expression text of the tree (defined with the s-expression form).
  std::string to_string() const;

  // Whether a child of this name is filed with the comments.
  static bool is_comment(const irep_namet &name)
  {
    return !name.empty() && get_string_container().starts_with_hash(name.get_no());
  }

  // Node identity, for tests of sharing and for cheap equality.
  const dt *node() const { return data; }

protected:
  dt *data;

  static const dt &empty_d();

  // The shared leaf of this id, built on first use and never released.
  static const irept &shared_leaf(const irep_idt &id);

  friend struct irep_release_accesst;
};

class irept::dt
{
public:
  unsigned ref_count;
  irep_idt id;
  subt sub;
  named_subt named_sub;
  named_subt comments;

  dt() : ref_count(1) {}

  // Nodes and their map entries come from the small-object pool.
  static void *operator new(std::size_t size) { return small_object_poolt::allocate(size); }
  static void operator delete(void *p, std::size_t size)
  {
    small_object_poolt::deallocate(p, size);
  }
};

inline const irept::dt &irept::empty_d()
{
  // Built on first use (static initialisers may read empty trees) and never
  // destroyed (exit-time code may too); it owns no memory of its own.
  alignas(dt) static unsigned char storage[sizeof(dt)];
  static const dt *const node = ::new(storage) dt();
  return *node;
}

inline const irept::dt &irept::read() const
{
  return data != nullptr ? *data : empty_d();
}

inline const irep_idt &irept::id() const
{
  return read().id;
}

inline const irept::subt &irept::get_sub() const
{
  return read().sub;
}

inline const irept::named_subt &irept::get_named_sub() const
{
  return read().named_sub;
}

inline const irept::named_subt &irept::get_comments() const
{
  return read().comments;
}

inline irept::subt &irept::get_sub()
{
  detatch();
  return data->sub;
}

inline irept::named_subt &irept::get_named_sub()
{
  detatch();
  return data->named_sub;
}

inline irept::named_subt &irept::get_comments()
{
  detatch();
  return data->comments;
}

inline irept::irept(const irept &irep) : data(irep.data)
{
  if(data != nullptr)
  {
    QUORVEL_ASSERT_MSG(data->ref_count != 0, "data->ref_count!=0");
    data->ref_count++;
  }
}

bool operator==(const irept &i1, const irept &i2);
inline bool operator!=(const irept &i1, const irept &i2)
{
  return !(i1 == i2);
}

bool full_eq(const irept &i1, const irept &i2);

// Strict order by compare (comments ignored).
bool ordering(const irept &i1, const irept &i2);
bool operator<(const irept &i1, const irept &i2);

struct irep_hash
{
  std::size_t operator()(const irept &irep) const { return irep.hash(); }
};

struct irep_full_hash
{
  std::size_t operator()(const irept &irep) const { return irep.full_hash(); }
};

struct irep_full_eq
{
  bool operator()(const irept &i1, const irept &i2) const { return full_eq(i1, i2); }
};

// Writes the s-expression text of the tree.
std::ostream &operator<<(std::ostream &out, const irept &irep);

#define forall_irep(it, irep) for(irept::subt::const_iterator it = (irep).begin(); it != (irep).end(); ++it)

#define Forall_irep(it, irep) for(irept::subt::iterator it = (irep).begin(); it != (irep).end(); ++it)

#define forall_named_irep(it, irep)                                                                \
  for(irept::named_subt::const_iterator it = (irep).begin(); it != (irep).end(); ++it)

#define Forall_named_irep(it, irep)                                                                \
  for(irept::named_subt::iterator it = (irep).begin(); it != (irep).end(); ++it)

#endif
