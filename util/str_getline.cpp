#include <util/str_getline.h>

namespace
{
// Characters are gathered in pieces and each piece is appended as a
// NUL-terminated text.
const std::size_t piece_size = 4095;

void flush_piece(std::string &line, char *piece, std::size_t &length)
{
  piece[length] = 0;
  line += piece; // stops at the first NUL of the piece
  length = 0;
}
}

std::istream &str_getline(std::istream &in, std::string &line)
{
  line.clear();

  char piece[piece_size + 1];
  std::size_t length = 0;
  bool consumed = false;

  while(!in.fail()) // fail() also covers a bad stream
  {
    char ch;
    if(!in.get(ch))
      break;

    consumed = true;

    if(ch == '\r')
      continue;

    if(ch == '\n')
      break;

    piece[length++] = ch;
    if(length == piece_size)
      flush_piece(line, piece, length);
  }

  flush_piece(line, piece, length);

  // A last line without a line feed ends with a failed read; the line is
  // still a line, so only the end of input is reported, not a failure.
  if(consumed && in.fail() && !in.bad() && in.eof())
    in.clear(std::ios::eofbit);

  return in;
}
