// fendra: a safety checker of goto programs. It explores every execution
// of the program from "main", with every nondeterministic value chosen by an
// adversary, and reports whether an assertion can fail, and the largest value
// the quorvel bound assertion compares with its bound.
#include <fendra/checker.h>

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char **argv)
{
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return fendra::checker_main(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
