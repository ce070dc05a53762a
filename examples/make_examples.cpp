// make-examples DIR: writes every example program as DIR/<name>.gb, a goto
// binary the tool can bound, and prints each name with its exact maximum.
#include "program_builder.h"

#include <goto-programs/write_goto_binary.h>

#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
  if(argc != 2)
  {
    std::cerr << "usage: make-examples <directory>\n";
    return 64;
  }
  const std::string dir = argv[1];
  for(const auto &example : example_programs())
  {
    program_buildert builder;
    example.build(builder);
    const std::string file = dir + "/" + example.name + ".gb";
    std::ofstream out(file, std::ios::binary);
    if(!out || write_goto_binary(out, builder.context, builder.functions, 2) ||
       !out.flush())
    {
      std::cerr << "cannot write " << file << '\n';
      return 1;
    }
    std::cout << example.name << ".gb: maximum " << example.maximum << '\n';
  }
  return 0;
}
