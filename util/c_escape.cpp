/*
 * Writes bytes as C literal text: named escapes and the quote that would end the literal come
 * first, then plain printable ASCII, then octal for the rest.
 */
#include <util/c_escape.h>

#include <cstdio>

void MetaChar(std::string &out, char c, bool in_string)
{
  const unsigned char byte = static_cast<unsigned char>(c);

  switch(byte)
  {
  case 0: out += "\\0"; return;
  case 7: out += "\\a"; return;
  case 8: out += "\\b"; return;
  case 9: out += "\\t"; return;
  case 10: out += "\\n"; return;
  case 11: out += "\\v"; return;
  case 12: out += "\\f"; return;
  case 13: out += "\\r"; return;
  case '"':
    if(in_string)
      out += "\\\"";
    else
      out += '"';
    return;
  case '\'':
    if(in_string)
      out += '\'';
    else
      out += "\\'";
    return;
  case '\\': out += "\\\\"; return;
  default: break;
  }

  if(byte >= 32 && byte <= 126)
  {
    out += c;
    return;
  }

  char octal[8];
  // Three digits are always written, so a digit that follows is not read as part of this escape:
  // byte 200 becomes \310.
  std::snprintf(octal, sizeof(octal), "\\%03o", static_cast<unsigned>(byte));
  out += octal;
}

void MetaString(std::string &out, const std::string &text)
{
  for(char c : text)
    MetaChar(out, c, true);
}
