#include <util/parser.h>

#include <util/location.h>
#include <util/string_utils.h>

#include <istream>

void parsert::clear()
{
  line = 0;
  value_stack.clear();
  filename = irep_idt();
  lookahead.clear();
}

namespace
{
// One character straight from the stream's buffer, as istream::get would
// give it but without setting up the stream around every character: the
// end sets end-of-file and failure, and a stream that has failed gives
// nothing more.
bool get_char(std::istream &in, char &c)
{
  std::streambuf *const buffer = in.good() ? in.rdbuf() : nullptr;
  if(buffer == nullptr)
  {
    in.setstate(std::ios::failbit);
    return false;
  }
  const std::streambuf::int_type got = buffer->sbumpc();
  if(std::streambuf::traits_type::eq_int_type(got, std::streambuf::traits_type::eof()))
  {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  c = std::streambuf::traits_type::to_char_type(got);
  return true;
}
}

bool parsert::read2(char &c)
{
  if(!lookahead.empty())
  {
    c = lookahead.front();
    lookahead.pop_front();
    return true;
  }

  return input != nullptr && get_char(*input, c);
}

bool parsert::read(char &c)
{
  if(!read2(c))
    return false;

  if(c == '\n')
    line_text.clear();
  else
    line_text += c;

  return true;
}

bool parsert::peek(char &c)
{
  if(!lookahead.empty())
  {
    c = lookahead.front();
    return true;
  }

  if(input == nullptr || !get_char(*input, c))
    return false;

  lookahead.push_back(c);
  return true;
}

bool parsert::eof()
{
  return lookahead.empty() && (input == nullptr || input->eof());
}

void parsert::set_location(exprt &e) const
{
  // A location already there keeps its other fields, so only an expression
  // without one takes the shared tree.
  if(e.find(QUORVEL_ID("#location")).is_nil())
  {
    if(!have_last_location || last_line != line || last_filename != filename ||
       last_function != function)
    {
      locationt l;
      l.set_line(std::to_string(line));
      if(!filename.empty())
        l.set_file(filename);
      if(!function.empty())
        l.set_function(function);
      last_location = l;
      have_last_location = true;
      last_line = line;
      last_filename = filename;
      last_function = function;
    }
    e.add(QUORVEL_ID("#location")) = last_location;
    return;
  }

  locationt &l = e.location();
  l.set_line(std::to_string(line));
  if(!filename.empty())
    l.set_file(filename);
  if(!function.empty())
    l.set_function(function);
}

void parsert::parse_error(const std::string &message, const std::string &before)
{
  locationt location;
  location.set_file(filename);
  location.set_line(std::to_string(line));

  std::string text = message;
  if(!before.empty())
    text += " before `" + shortened(before, 40) + "'";

  print(1, text, -1, location);
}

exprt &_newstack(parsert &parser, unsigned &index)
{
  std::vector<exprt> &stack = parser.value_stack;
  index = static_cast<unsigned>(stack.size());

  if(stack.size() == stack.capacity())
    stack.reserve(stack.size() * 2);

  // A copy of the shared nil tree: most entries are overwritten at once.
  stack.push_back(static_cast<const exprt &>(get_nil_irep()));
  return stack.back();
}
