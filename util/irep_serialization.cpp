#include <util/irep_serialization.h>

#include <iostream>

#include <util/symbol.h>

namespace
{
const char *const write_failed = "irep stream write failed.";
const char *const ended_early = "irep stream ended early.";
const char *const number_out_of_range = "irep reference number out of range.";
const char *const too_deep = "irep nesting too deep.";

void check_stream(const std::ostream &out)
{
  if(out.fail())
    throw write_failed;
}

// Straight into the stream's buffer: the stream's own put and write set up
// and check the stream around every call, which cost more than the bytes.
// A stream that has failed takes nothing more, as with put and write.
void put_bytes(std::ostream &out, const char *bytes, std::size_t n)
{
  std::streambuf *const buffer = out.good() ? out.rdbuf() : nullptr;
  if(buffer == nullptr || buffer->sputn(bytes, static_cast<std::streamsize>(n)) !=
                            static_cast<std::streamsize>(n))
    out.setstate(std::ios::badbit);
}

void put_byte(std::ostream &out, char c)
{
  std::streambuf *const buffer = out.good() ? out.rdbuf() : nullptr;
  if(buffer == nullptr || std::streambuf::traits_type::eq_int_type(
                            buffer->sputc(c), std::streambuf::traits_type::eof()))
    out.setstate(std::ios::badbit);
}
} // namespace

void write_long(std::ostream &out, unsigned u)
{
  const char bytes[4] = {static_cast<char>((u >> 24) & 0xff), static_cast<char>((u >> 16) & 0xff),
                         static_cast<char>((u >> 8) & 0xff), static_cast<char>(u & 0xff)};
  put_bytes(out, bytes, sizeof(bytes));
  check_stream(out);
}

void write_string(std::ostream &out, const std::string &s)
{
  // Runs without a byte to escape go out whole.
  std::size_t start = 0;
  for(std::size_t i = 0; i < s.size(); i++)
    if(s[i] == 0 || s[i] == '\\')
    {
      put_bytes(out, s.data() + start, i - start);
      put_byte(out, '\\');
      start = i;
    }
  put_bytes(out, s.data() + start, s.size() - start);
  put_byte(out, 0);
  check_stream(out);
}

void irep_serializationt::ireps_containert::clear()
{
  irep_read_table.clear();
  irep_write_table.clear();
  written_string_bits.clear();
  read_string_table.clear();
  irep_read_heights.clear();
  tree_numbers_read = 0;
}

irep_serializationt::irep_serializationt(ireps_containert &_ireps_container)
  : ireps_container(_ireps_container), read_buffer(1)
{
  clear();
}

void irep_serializationt::clear()
{
  ireps_container.clear();
}

// ---------------------------------------------------------------- writing

std::uint64_t irep_serializationt::reference_convert(const irept &irep, std::ostream &out)
{
  const irep_sharing_tablet::resultt entered = ireps_container.irep_write_table.insert(irep);
  write_reference(out, irep, entered);
  return entered.unshared_size;
}

void irep_serializationt::write_reference(std::ostream &out, const irept &irep,
                                          const irep_sharing_tablet::resultt &entered)
{
  write_long(out, static_cast<unsigned>(entered.number));

  if(entered.is_new)
    write_body(out, irep, true);
}

void irep_serializationt::write_irep(std::ostream &out, const irept &irep)
{
  // This tree has no number: each child is a tree of its own.
  write_body(out, irep, false);
}

void irep_serializationt::write_body(std::ostream &out, const irept &irep, bool entered)
{
  irep_sharing_tablet &table = ireps_container.irep_write_table;
  const auto child = [&](const irept &sub) {
    write_reference(out, sub, entered ? table.insert_within(sub) : table.insert(sub));
  };

  write_string_ref(out, irep.id());

  for(const auto &sub : irep.get_sub())
  {
    put_byte(out, 'S');
    child(sub);
  }

  for(const auto &named : irep.get_named_sub())
  {
    put_byte(out, 'N');
    write_string_ref(out, named.first);
    child(named.second);
  }

  for(const auto &comment : irep.get_comments())
  {
    put_byte(out, 'C');
    write_string_ref(out, comment.first);
    child(comment.second);
  }

  put_byte(out, 0);
  check_stream(out);
}

void irep_serializationt::write_string_ref(std::ostream &out, const irep_idt &s)
{
  const unsigned n = s.get_no();
  auto &bits = ireps_container.written_string_bits;

  if(bits.size() < std::size_t(n) + 1)
    bits.resize(std::size_t(n) + 1, false);

  if(bits[n])
    write_long(out, n);
  else
  {
    bits[n] = true;
    write_long(out, n);
    write_string(out, s.as_string());
  }
}

std::uint64_t irep_serializationt::insert_on_write(const irept &irep)
{
  return ireps_container.irep_write_table.insert(irep).number;
}

// ---------------------------------------------------------------- reading

unsigned irep_serializationt::read_long(std::istream &in)
{
  if(in.fail())
    return 0;

  unsigned result = 0;
  for(int i = 0; i < 4; i++)
  {
    // At the end of the stream get() gives -1, which sets every bit.
    result = (result << 8) | static_cast<unsigned>(in.get());
    if(in.fail())
      break;
  }

  return result;
}

unsigned irep_serializationt::read_checked_long(std::istream &in)
{
  const unsigned result = read_long(in);
  if(in.fail())
    throw ended_early;
  return result;
}

irep_idt irep_serializationt::read_string(std::istream &in)
{
  typedef std::char_traits<char> traits;
  std::size_t length = 0;

  while(true)
  {
    traits::int_type c = in.get();
    if(c == traits::eof())
      throw ended_early;

    if(c == 0)
      break;

    if(c == '\\')
    {
      c = in.get();
      if(c == traits::eof())
        throw ended_early;
    }

    if(length + 1 >= read_buffer.size())
      read_buffer.resize(read_buffer.size() * 2);

    read_buffer[length++] = traits::to_char_type(c);
  }

  if(length >= read_buffer.size())
    read_buffer.resize(read_buffer.size() * 2);
  read_buffer[length] = 0;

  // Every decoded byte is kept, an escaped 0x00 included, so that a text
  // reads back exactly as it was written.
  return irep_idt(std::string(read_buffer.data(), length));
}

irep_idt irep_serializationt::read_string_ref(std::istream &in)
{
  const unsigned n = read_checked_long(in);
  auto &table = ireps_container.read_string_table;

  const auto it = table.find(n);
  if(it != table.end())
    return it->second;

  const irep_idt s = read_string(in);
  table.emplace(n, s);
  return s;
}

unsigned irep_serializationt::insert_on_read(unsigned id, const irept &irep)
{
  auto &table = ireps_container.irep_read_table;

  if(id >= table.size())
  {
    const std::size_t size = 2 * std::size_t(id) + 1;
    table.resize(size, std::make_pair(false, get_nil_irep()));
    ireps_container.irep_read_heights.resize(size, 0);
  }

  if(table[id].first)
    throw "irep id read twice.";

  table[id].first = true;
  table[id].second = irep;
  return id;
}

// Reads a tree number. False: the number was read before and names a seen
// tree, which the caller shares. True: a body follows.
bool irep_serializationt::read_tree_number(std::istream &in, unsigned &number)
{
  number = read_checked_long(in);
  ireps_container.tree_numbers_read++;

  const auto &table = ireps_container.irep_read_table;
  if(number < table.size() && table[number].first)
    return false;

  // The writer numbers new trees 0, 1, 2, ... as it first writes them, so a
  // new number is always below the count of numbers read so far. Anything
  // else would only make the table grow without bound.
  if(number >= ireps_container.tree_numbers_read)
    throw number_out_of_range;

  return true;
}

// One tree whose body is being read.
struct irep_serializationt::framet
{
  irept irep;
  unsigned number = 0;
  bool has_number = false;
  // where the finished tree goes in its parent: 'S' appends it to the
  // unnamed children, otherwise it is the child under `name`
  char kind = 0;
  irep_idt name;
  // 0: unnamed children may follow; 1: named children; 2: comments
  int section = 0;
  unsigned height = 1;

  void attach(char child_kind, const irep_idt &child_name,
              const irept &child, unsigned child_height)
  {
    if(child_kind == 'S')
      irep.get_sub().push_back(child);
    else
      irep.add(child_name) = child; // a '#' name lands among the comments

    if(child_height + 1 > height)
      height = child_height + 1;
  }
};

// Reads a body (with_number: a tree reference) into `irep`, with an explicit
// stack instead of recursion.
void irep_serializationt::read_tree(std::istream &in, irept &irep, bool with_number)
{
  std::vector<framet> stack;

  {
    framet root;
    if(with_number)
    {
      if(!read_tree_number(in, root.number))
      {
        irep = ireps_container.irep_read_table[root.number].second;
        return;
      }
      root.has_number = true;
    }
    stack.push_back(std::move(root));
    stack.back().irep.id(read_string_ref(in));
  }

  while(true)
  {
    framet &top = stack.back();
    const auto next = in.peek();

    char kind = 0;
    if(next == 'S' && top.section == 0)
      kind = 'S';
    else if(next == 'N' && top.section <= 1)
      kind = 'N';
    else if(next == 'C')
      kind = 'C';

    if(kind != 0)
    {
      in.get();
      irep_idt name;
      if(kind == 'N')
      {
        top.section = 1;
        name = read_string_ref(in);
      }
      else if(kind == 'C')
      {
        top.section = 2;
        name = read_string_ref(in);
      }

      unsigned number;
      if(!read_tree_number(in, number))
      {
        top.attach(kind, name, ireps_container.irep_read_table[number].second,
                   ireps_container.irep_read_heights[number]);
        continue;
      }

      if(stack.size() >= max_height)
        throw too_deep;

      framet child;
      child.number = number;
      child.has_number = true;
      child.kind = kind;
      child.name = name;
      stack.push_back(std::move(child)); // `top` is invalid from here
      stack.back().irep.id(read_string_ref(in));
      continue;
    }

    if(in.get() != 0)
    {
      std::cerr << "irep not terminated. " << std::endl;
      throw 0;
    }

    framet done = std::move(stack.back());
    stack.pop_back();

    if(done.height > max_height)
      throw too_deep;

    if(done.has_number)
    {
      insert_on_read(done.number, done.irep);
      ireps_container.irep_read_heights[done.number] = done.height;
    }

    if(stack.empty())
    {
      irep = std::move(done.irep);
      return;
    }

    stack.back().attach(done.kind, done.name, done.irep, done.height);
  }
}

void irep_serializationt::reference_convert(std::istream &in, irept &irep)
{
  read_tree(in, irep, true);
}

void irep_serializationt::read_irep(std::istream &in, irept &irep)
{
  read_tree(in, irep, false);
}

// ---------------------------------------------------------------- symbols

void symbol_serializationt::convert(const symbolt &sym, std::ostream &out)
{
  written_symbols.push_back(irept());
  sym.to_irep(written_symbols.back());
  reference_convert(written_symbols.back(), out);
}

void symbol_serializationt::convert(std::istream &in, irept &irep)
{
  reference_convert(in, irep);
}
