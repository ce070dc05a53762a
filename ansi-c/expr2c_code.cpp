// Statements as C.
#include <ansi-c/expr2c_class.h>

std::string expr2ct::convert_code(const codet &src, unsigned)
{
  // Statements have no C form yet; they print as trees.
  return convert_norep(src);
}
