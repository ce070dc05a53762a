#include <ansi-c/convert_string_literal.h>

#include <ansi-c/string_constant.h>
#include <ansi-c/unescape_string.h>

void convert_string_literal(const std::string &src, std::string &dest)
{
  unescape_quoted_literal(src, '"', dest);
}

void convert_string_literal(const std::string &src, exprt &dest)
{
  std::string text;
  convert_string_literal(src, text);

  string_constantt result;
  result.set_value(text);
  dest.swap(result);
}
