/*
 * Converts between trees and lists by recursion, one call per node. Both directions rely on the
 * same layout: the id at index 0, then pairs of name and child, where an empty name marks an
 * unnamed child. Text output goes through the list form as well.
 */
#include <util/lispirep.h>

#include <ostream>

namespace
{
lispexprt string_atom(const std::string &text)
{
  lispexprt atom;
  atom.type = LISP_STRING;
  atom.value = text;
  return atom;
}

bool is_nil_symbol(const lispexprt &e)
{
  if(e.type != LISP_SYMBOL || e.value.size() != 3)
    return false;
  const std::string &v = e.value;
  return (v[0] == 'n' || v[0] == 'N') && (v[1] == 'i' || v[1] == 'I') &&
         (v[2] == 'l' || v[2] == 'L');
}

void append_children(const irept::named_subt &children, lispexprt &dest)
{
  for(const auto &child : children)
  {
    dest.push_back(string_atom(child.first.as_string()));
    dest.emplace_back();
    irep2lisp(child.second, dest.back());
  }
}
} // namespace

void irep2lisp(const irept &src, lispexprt &dest)
{
  dest.clear();
  dest.type = LISP_LIST;
  dest.value.clear();

  dest.push_back(string_atom(src.id_string()));

  for(const auto &child : src.get_sub())
  {
    dest.push_back(string_atom(std::string()));
    // The child is built in place; the recursion grows only the child's own vector, so the
    // reference to it stays valid.
    dest.emplace_back();
    irep2lisp(child, dest.back());
  }

  append_children(src.get_named_sub(), dest);
  append_children(src.get_comments(), dest);

  lispexprt nil;
  nil.type = LISP_SYMBOL;
  nil.value = "nil";
  dest.push_back(std::move(nil));
}

void lisp2irep(const lispexprt &src, irept &dest)
{
  // An atom or an empty list therefore yields the nil tree.
  dest.make_nil();

  if(src.type != LISP_LIST || src.empty())
    return;

  dest.id(src.front().value);

  for(std::size_t i = 1; i < src.size();)
  {
    const lispexprt &name = src[i];
    // Only a symbol counts as the tail; a child named "nil" has a string as its name and is kept.
    if(is_nil_symbol(name))
    {
      i++;
      continue;
    }

    if(i + 1 >= src.size())
      break;

    irept child;
    lisp2irep(src[i + 1], child);

    if(name.value.empty())
      dest.move_to_sub(child);
    else
      dest.move_to_named_sub(name.value, child);

    i += 2;
  }
}

std::string irept::to_string() const
{
  lispexprt lisp;
  irep2lisp(*this, lisp);
  return lisp.expr2string();
}

std::ostream &operator<<(std::ostream &out, const irept &irep)
{
  return out << irep.to_string();
}
