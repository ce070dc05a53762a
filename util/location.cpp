#include <util/location.h>

#include <ostream>

std::string locationt::as_string() const
{
  std::string dest;

  auto part = [&dest](const char *word, const irep_idt &value) {
    if(value.empty())
      return;
    if(!dest.empty())
      dest += ' ';
    dest += word;
    dest += value.as_string();
  };

  part("file ", get_file());
  part("line ", get_line());
  part("column ", get_column());
  part("function ", get_function());

  return dest;
}

std::ostream &operator<<(std::ostream &out, const locationt &location)
{
  if(location.is_nil())
    return out;
  return out << location.as_string();
}
