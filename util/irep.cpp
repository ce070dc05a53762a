#include <util/irep.h>

#include <cstdlib>
#include <cstring>

#include <util/i2string.h>

const irept &get_nil_irep()
{
  // Built on first use (interning "nil" then) and never destroyed, so
  // trees released at exit may still share it.
  alignas(irept) static unsigned char storage[sizeof(irept)];
  static irept *const nil = ::new(storage) irept();
  if(nil->id().empty())
    nil->id("nil");
  return *nil;
}

bool irept::is_nil() const
{
  return id() == QUORVEL_ID("nil");
}

irept::irept(const irep_idt &_id) : data(new dt())
{
  data->id = _id;
}

irept &irept::operator=(const irept &irep)
{
  QUORVEL_ASSERT_MSG(&irep != this, "&irep!=this");
  // Take the new reference before dropping the old one: the source may
  // live inside the node being released.
  dt *new_data = irep.data;
  if(new_data != nullptr)
  {
    QUORVEL_ASSERT_MSG(new_data->ref_count != 0, "data->ref_count!=0");
    new_data->ref_count++;
  }
  remove_ref(data);
  data = new_data;
  return *this;
}

namespace
{
// Detaches the node of a child slot from it and, when that was the last
// reference, queues the node for freeing.
inline void release_child(irept::dt *&slot, std::vector<irept::dt *> &dying)
{
  irept::dt *d = slot;
  if(d == nullptr)
    return;
  slot = nullptr;
  QUORVEL_ASSERT_MSG(d->ref_count != 0, "old_data->ref_count!=0");
  if(--d->ref_count == 0)
    dying.push_back(d);
}
}

// Friend access to the node pointer of a child, for the iterative release.
struct irep_release_accesst
{
  static irept::dt *&slot(irept &irep) { return irep.data; }
};

void irept::remove_ref(dt *old_data)
{
  if(old_data == nullptr)
    return;

  QUORVEL_ASSERT_MSG(old_data->ref_count != 0, "old_data->ref_count!=0");
  if(--old_data->ref_count != 0)
    return;

  // Freed with an explicit work list rather than by recursion, so that a
  // very deep tree cannot exhaust the stack.
  if(old_data->sub.empty() && old_data->named_sub.empty() && old_data->comments.empty())
  {
    delete old_data;
    return;
  }

  // One work list serves every release, so releasing allocates nothing once
  // the list has grown. Deleting a node releases nothing more (its children
  // were taken out first); each call still keeps to the entries above the
  // point where it began.
  static std::vector<dt *> *const work = new std::vector<dt *>();
  std::vector<dt *> &dying = *work;
  const std::size_t bottom = dying.size();
  dying.push_back(old_data);
  while(dying.size() > bottom)
  {
    dt *d = dying.back();
    dying.pop_back();
    for(irept &child : d->sub)
      release_child(irep_release_accesst::slot(child), dying);
    for(auto &child : d->comments)
      release_child(irep_release_accesst::slot(child.second), dying);
    for(auto &child : d->named_sub)
      release_child(irep_release_accesst::slot(child.second), dying);
    delete d;
  }
}

void irept::detatch()
{
  if(data == nullptr)
  {
    data = new dt();
  }
  else if(data->ref_count > 1)
  {
    dt *old_data = data;
    data = new dt(*old_data); // one level: the children are shared
    data->ref_count = 1;
    remove_ref(old_data);
  }

  QUORVEL_ASSERT_MSG(data->ref_count == 1, "data->ref_count==1");
}

void irept::id(const irep_idt &_id)
{
  detatch();
  data->id = _id;
}

const irept &irept::find(const irep_namet &name) const
{
  const named_subt &s = is_comment(name) ? read().comments : read().named_sub;
  named_subt::const_iterator it = s.find(name);
  if(it == s.end())
    return get_nil_irep();
  return it->second;
}

const irep_idt &irept::get(const irep_namet &name) const
{
  static const irep_idt empty;
  const named_subt &s = is_comment(name) ? read().comments : read().named_sub;
  named_subt::const_iterator it = s.find(name);
  if(it == s.end())
    return empty;
  return it->second.id();
}

long irept::get_int(const irep_namet &name) const
{
  return std::strtol(get(name).c_str(), nullptr, 10);
}

bool irept::get_bool(const irep_namet &name) const
{
  return static_cast<int>(std::strtol(get(name).c_str(), nullptr, 10)) != 0;
}

irept &irept::add(const irep_namet &name)
{
  detatch();
  named_subt &s = is_comment(name) ? data->comments : data->named_sub;
  return s[name];
}

const irept &irept::shared_leaf(const irep_idt &id)
{
  // Indexed by the interning number. Never destroyed, like the nil tree, so
  // trees released at exit may still share a leaf.
  static std::vector<irept> *const leaves = new std::vector<irept>();
  const unsigned no = id.get_no();
  if(no >= leaves->size())
    leaves->resize(no + 1);
  irept &leaf = (*leaves)[no];
  if(leaf.data == nullptr)
  {
    leaf.data = new dt();
    leaf.data->id = id;
  }
  return leaf;
}

void irept::set(const irep_namet &name, const irep_idt &value)
{
  irept &child = add(name);
  const dt *d = child.data;
  if(d != nullptr && (!d->sub.empty() || !d->named_sub.empty() || !d->comments.empty()))
    child.id(value); // the child's own children stay
  else
    child = shared_leaf(value);
}

void irept::set(const irep_namet &name, long value)
{
  set(name, irep_idt(i2string(static_cast<int>(value))));
}

void irept::remove(const irep_namet &name)
{
  detatch();
  named_subt &s = is_comment(name) ? data->comments : data->named_sub;
  s.erase(name);
}

void irept::move_to_sub(irept &irep)
{
  detatch();
  // Take the source's node out first: the source may be an element of the
  // very vector that grows here.
  irept moved;
  moved.swap(irep);
  irep = get_nil_irep();
  data->sub.push_back(std::move(moved));
}

void irept::move_to_named_sub(const irep_namet &name, irept &irep)
{
  detatch();
  irept moved;
  moved.swap(irep);
  add(name).swap(moved);
  // moved now holds the child's previous tree, released here
}

bool operator==(const irept &i1, const irept &i2)
{
  if(i1.node() == i2.node())
    return true;

  const irept::dt &a = i1.read();
  const irept::dt &b = i2.read();

  if(a.id != b.id)
    return false;

  if(a.sub.size() != b.sub.size())
    return false;
  for(std::size_t i = 0; i < a.sub.size(); i++)
    if(!(a.sub[i] == b.sub[i]))
      return false;

  if(a.named_sub.size() != b.named_sub.size())
    return false;
  auto it2 = b.named_sub.begin();
  for(auto it1 = a.named_sub.begin(); it1 != a.named_sub.end(); ++it1, ++it2)
    if(it1->first != it2->first || !(it1->second == it2->second))
      return false;

  return true;
}

namespace
{
bool full_eq_maps(const irept::named_subt &m1, const irept::named_subt &m2)
{
  auto it2 = m2.begin();
  for(auto it1 = m1.begin(); it1 != m1.end(); ++it1, ++it2)
    if(it1->first != it2->first || !full_eq(it1->second, it2->second))
      return false;
  return true;
}
}

bool full_eq(const irept &i1, const irept &i2)
{
  if(i1.node() == i2.node())
    return true;

  const irept::dt &a = i1.read();
  const irept::dt &b = i2.read();

  if(a.id != b.id || a.sub.size() != b.sub.size() || a.named_sub.size() != b.named_sub.size() ||
     a.comments.size() != b.comments.size())
    return false;

  for(std::size_t i = 0; i < a.sub.size(); i++)
    if(!full_eq(a.sub[i], b.sub[i]))
      return false;

  return full_eq_maps(a.named_sub, b.named_sub) && full_eq_maps(a.comments, b.comments);
}

bool irept::full_eq(const irept &other) const
{
  return ::full_eq(*this, other);
}

namespace
{
// std::string order, normalised: -1 or +1 at the first differing byte
// (as unsigned), else the length difference.
int compare_text(const std::string &a, const std::string &b)
{
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  int r = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if(r != 0)
    return r < 0 ? -1 : 1;
  return static_cast<int>(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}
}

int irept::compare(const irept &i) const
{
  if(data == i.data)
    return 0;

  const dt &a = read();
  const dt &b = i.read();

  if(a.id != b.id)
  {
    int r = compare_text(a.id.as_string(), b.id.as_string());
    if(r != 0)
      return r;
  }

  if(a.sub.size() < b.sub.size())
    return -1;
  if(a.sub.size() > b.sub.size())
    return 1;

  {
    subt::const_iterator it1 = a.sub.begin(), it2 = b.sub.begin();
    for(; it1 != a.sub.end() && it2 != b.sub.end(); ++it1, ++it2)
    {
      int r = it1->compare(*it2);
      if(r != 0)
        return r;
    }
    QUORVEL_ASSERT_MSG(it1 == a.sub.end() && it2 == b.sub.end(),
                       "it1==get_sub().end() && it2==i.get_sub().end()");
  }

  if(a.named_sub.size() < b.named_sub.size())
    return -1;
  if(a.named_sub.size() > b.named_sub.size())
    return 1;

  {
    named_subt::const_iterator it1 = a.named_sub.begin(), it2 = b.named_sub.begin();
    for(; it1 != a.named_sub.end() && it2 != b.named_sub.end(); ++it1, ++it2)
    {
      if(it1->first != it2->first)
      {
        int r = compare_text(it1->first.as_string(), it2->first.as_string());
        if(r != 0)
          return r;
      }
      int r = it1->second.compare(it2->second);
      if(r != 0)
        return r;
    }
    QUORVEL_ASSERT_MSG(it1 == a.named_sub.end() && it2 == b.named_sub.end(),
                       "it1==get_named_sub().end() && it2==i.get_named_sub().end()");
  }

  return 0;
}

bool ordering(const irept &i1, const irept &i2)
{
  return i1.compare(i2) < 0;
}

bool operator<(const irept &i1, const irept &i2)
{
  return i1.compare(i2) < 0;
}

std::size_t irept::hash() const
{
  const dt &d = read();
  std::size_t h = d.id.get_no();
  for(const irept &child : d.sub)
    h ^= child.hash();
  for(const auto &child : d.named_sub)
  {
    h ^= child.first.get_no();
    h ^= child.second.hash();
  }
  return h;
}

std::size_t irept::full_hash() const
{
  const dt &d = read();
  std::size_t h = d.id.get_no();
  for(const irept &child : d.sub)
    h ^= child.full_hash();
  for(const auto &child : d.named_sub)
  {
    h ^= child.first.get_no();
    h ^= child.second.full_hash();
  }
  for(const auto &child : d.comments)
  {
    h ^= child.first.get_no();
    h ^= child.second.full_hash();
  }
  return h;
}

namespace
{
void pretty_rec(const irept &irep, unsigned indent, std::string &out)
{
  const irept::dt &d = irep.read();
  if(!d.id.empty())
  {
    out += d.id.as_string();
    indent += 2;
  }

  for(const auto *m : {&d.named_sub, &d.comments})
    for(const auto &child : *m)
    {
      out += '\n';
      out.append(indent, ' ');
      out += "* ";
      out += child.first.as_string();
      out += ": ";
      pretty_rec(child.second, indent + 2, out);
    }

  unsigned count = 0;
  for(const irept &child : d.sub)
  {
    out += '\n';
    out.append(indent, ' ');
    out += i2string(count++);
    out += ": ";
    pretty_rec(child, indent + 2, out);
  }
}
}

std::string irept::pretty(unsigned indent) const
{
  std::string out;
  pretty_rec(*this, indent, out);
  return out;
}
