/*
 * Runs typecheck and turns what it throws into messages; exceptions of other types pass to the
 * caller.
 */
#include <util/typecheck.h>

bool typecheckt::typecheck_main()
{
  try
  {
    typecheck();
  }
  catch(int)
  {
    error();
  }
  catch(const char *e)
  {
    if(e != nullptr)
      send_msg(1, e);
  }
  catch(const std::string &e)
  {
    send_msg(1, e);
  }

  return error_flag;
}
