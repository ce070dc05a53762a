/*
 * A failed parse is only recorded in the constructor and answered in main, since virtual calls
 * made while the base is being built would not reach the derived program's help.
 */
#include <util/parseoptions.h>

#include <util/signal_catcher.h>

#include <iostream>

parseoptions_baset::parseoptions_baset(const std::string &optstring, int argc,
                                       const char *const *argv)
{
  parse_failed = cmdline.parse(argc, argv, ("?hb:(help)" + optstring).c_str());
}

void parseoptions_baset::help()
{
}

void parseoptions_baset::usage_error()
{
  std::cerr << "Usage error!\n\n";
  help();
}

int parseoptions_baset::main()
{
  if(parse_failed)
  {
    usage_error();
    return 64;
  }

  if(cmdline.isset('?') || cmdline.isset('h') || cmdline.isset("help"))
  {
    help();
    return 0;
  }

  // Help and usage errors return before this point, so the catcher is in place only for doit.
  install_signal_catcher();
  return doit();
}
