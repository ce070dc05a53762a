// quorvel: bounds the maximum probability with which a probabilistic
// program, given as a goto binary, reaches a failing user assertion.
#include <quorvel/cmdline_options.h>

int main(int argc, char **argv)
{
  cmdline_optionst cmdline_options(argc, argv);
  return cmdline_options.main();
}
