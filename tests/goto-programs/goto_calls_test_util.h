// The fixture of the call tests: locals x (int) and c (bool), function
// symbols of mode C called from line 9, and call statements.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CALLS_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CALLS_TEST_UTIL_H

#include "goto_convert_test_util.h"

#include <string>
#include <utility>
#include <vector>

namespace convert_test
{
class goto_callst : public convertert
{
protected:
  void SetUp() override
  {
    convertert::SetUp();
    x = local("x");
    c = local("c", bool_type());
  }

  // A function symbol of mode C with the return type and parameter count;
  // the expression calling it carries the location of line 9.
  exprt function(const std::string &identifier, const typet &return_type = int_type())
  {
    code_typet type;
    static_cast<irept &>(type) = irept("code");
    type.return_type() = return_type;
    symbolt s;
    s.name = identifier;
    s.base_name = identifier.substr(identifier.rfind(':') + 1);
    s.mode = "C";
    s.type = type;
    context.add(s);
    exprt e("symbol", type);
    e.set("identifier", identifier);
    return at(9, e);
  }

  static exprt string_argument(const std::string &text)
  {
    exprt constant("string-constant");
    constant.set("value", text);
    exprt index("index");
    index.copy_to_operands(constant, num(0));
    exprt address("address_of");
    address.copy_to_operands(index);
    return address;
  }

  exprt x, c;
};
}

#endif
