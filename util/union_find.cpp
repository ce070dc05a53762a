/*
 * Keeps each class as a tree whose root alone carries the class size, and finds that root by
 * following parents. A member leaves its class by handing its children to the root; a root must
 * first pass its role to another member, through get_other and re_root. Both of these scan all
 * nodes, so isolating a root costs far more than a union.
 */
#include <util/union_find.h>

unsigned unsigned_union_find::find(unsigned a) const
{
  if(a >= size())
    return a;
  while(!nodes[a].root)
    a = nodes[a].parent;
  return a;
}

void unsigned_union_find::resize(unsigned new_size)
{
  QUORVEL_ASSERT(new_size >= size());
  nodes.resize(new_size);
}

void unsigned_union_find::make_union(unsigned a, unsigned b)
{
  check_index(a);
  check_index(b);

  // With 0 the root of {0, 1}, make_union(2, 0) compares counts 1 and 2, so 2 goes below 0, whose
  // count becomes 3.
  unsigned ra = find(a), rb = find(b);
  if(ra == rb)
    return;

  // the smaller class goes below the larger; on a tie a's root stays
  if(nodes[ra].count < nodes[rb].count)
  {
    nodes[rb].count += nodes[ra].count;
    nodes[ra].count = 0;
    nodes[ra].root = false;
    nodes[ra].parent = rb;
  }
  else
  {
    nodes[ra].count += nodes[rb].count;
    nodes[rb].count = 0;
    nodes[rb].root = false;
    nodes[rb].parent = ra;
  }
}

unsigned unsigned_union_find::get_other(unsigned a)
{
  check_index(a);
  unsigned r = find(a);
  QUORVEL_ASSERT(nodes[r].count >= 2);

  for(unsigned i = 0; i < size(); i++)
    if(i != r && find(i) == r)
      return i;

  QUORVEL_ASSERT(false);
}

void unsigned_union_find::re_root(unsigned old_root, unsigned new_root)
{
  check_index(old_root);
  check_index(new_root);

  old_root = find(old_root);
  QUORVEL_ASSERT(find(new_root) == old_root);
  QUORVEL_ASSERT(new_root != old_root);
  QUORVEL_ASSERT(nodes[old_root].count >= 2);

  // The flag has to be set before find runs in the loop below: the old root now points here, and a
  // new root still following its former parent would close a cycle.
  nodes[new_root].root = true;
  nodes[new_root].count = nodes[old_root].count;
  nodes[new_root].parent = 0;

  nodes[old_root].root = false;
  nodes[old_root].parent = new_root;
  nodes[old_root].count = 0;

  // hang every other member directly below the new root
  for(unsigned i = 0; i < size(); i++)
    if(i != old_root && i != new_root && !nodes[i].root)
    {
      unsigned r = find(i);
      if(r == old_root || r == new_root)
        nodes[i].parent = new_root;
    }
}

void unsigned_union_find::isolate(unsigned a)
{
  check_index(a);

  if(nodes[a].root)
  {
    if(nodes[a].count == 1)
      return;
    re_root(a, get_other(a));
  }

  unsigned r = find(a);

  // a's children move to the root, so the rest of the class stays together
  for(unsigned i = 0; i < size(); i++)
    if(!nodes[i].root && nodes[i].parent == a)
      nodes[i].parent = r;

  // Here r is never a itself. For {0, 1, 2} with root 0, isolate(0) makes 1 the root with count 3,
  // which drops to 2 here, and 0 restarts with count 1.
  nodes[r].count--;
  nodes[a].root = true;
  nodes[a].count = 1;
  nodes[a].parent = 0;
}

void unsigned_union_find::intersection(const unsigned_union_find &other)
{
  unsigned_union_find fresh;
  fresh.resize(size() > other.size() ? size() : other.size());

  for(unsigned i = 0; i < size(); i++)
    if(!nodes[i].root)
    {
      unsigned r = find(i);
      if(other.find(i) == other.find(r))
        fresh.make_union(i, r);
    }

  swap(fresh);
}

unsigned unsigned_union_find::count_roots() const
{
  unsigned c = 0;
  for(const nodet &n : nodes)
    if(n.root)
      c++;
  return c;
}
