#include <ansi-c/preprocessor_line.h>

#include <ansi-c/unescape_string.h>

#include <string>

namespace
{
bool is_blank(char c)
{
  return c == ' ' || c == '\t';
}
}

void preprocessor_line(const char *text, unsigned &line, irep_idt &file)
{
  const char *p = text;

  while(is_blank(*p))
    p++;
  if(*p != '#')
    return;
  p++;
  while(is_blank(*p))
    p++;

  // "line", or any word that begins with l, is passed over.
  if(*p == 'l')
  {
    while(*p != 0 && !is_blank(*p))
      p++;
    while(is_blank(*p))
      p++;
  }

  // The number wraps like the unsigned counter it goes into.
  unsigned number = 0;
  for(; *p >= '0' && *p <= '9'; p++)
    number = number * 10 + static_cast<unsigned>(*p - '0');

  while(*p != 0 && *p != '"' && *p != '\n')
    p++;

  line = number;

  if(*p != '"')
    return;
  p++;

  std::string quoted;
  for(; *p != 0 && *p != '"' && *p != '\n'; p++)
  {
    // An escaped quote belongs to the name.
    if(*p == '\\' && p[1] != 0 && p[1] != '\n')
      quoted += *p++;
    quoted += *p;
  }

  std::string name;
  unescape_string(quoted, name);
  file = name;
}
