#include <ansi-c/add_zanthek_library.h>

bool add_zanthek_library(contextt &, message_handlert &)
{
  // No models yet: the program's bodiless library functions stay bodiless.
  return false;
}
