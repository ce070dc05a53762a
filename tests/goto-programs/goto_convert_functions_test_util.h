// The fixture of the whole-program tests: function symbols of mode C with
// bodies built from statement trees (the fixture's own "c::f" has none),
// calls of them, and the conversion through the entry functions.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_TEST_UTIL_H

#include "goto_convert_test_util.h"

#include <goto-programs/goto_convert_functions.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace convert_test
{
class whole_programt : public convertert
{
protected:
  goto_functionst functions;

  // A function symbol; a nil body makes it one without a body. Parameters
  // are int symbols "<name>::<parameter>".
  exprt add_function(const std::string &name, const typet &return_type, const exprt &body,
                     const std::vector<std::string> &parameters = {})
  {
    code_typet type;
    static_cast<irept &>(type) = irept("code");
    type.return_type() = return_type;
    for(const std::string &parameter : parameters)
    {
      code_typet::argumentt argument(int_type());
      argument.set_identifier(name + "::" + parameter);
      type.arguments().push_back(argument);

      symbolt p;
      p.name = name + "::" + parameter;
      p.base_name = parameter;
      p.mode = "C";
      p.type = int_type();
      p.lvalue = true;
      context.add(p);
    }

    symbolt s;
    s.name = name;
    s.base_name = name.substr(name.rfind(':') + 1);
    s.mode = "C";
    s.type = type;
    s.value = body;
    context.add(s);

    exprt e("symbol", type);
    e.set("identifier", name);
    return e;
  }

  static codet ret(const exprt &value)
  {
    return statement("return", {value});
  }

  // Runs a conversion; false when it threw the integer 0.
  template <class Work>
  static bool succeeds(Work work)
  {
    try
    {
      work();
      return true;
    }
    catch(int)
    {
      return false;
    }
  }

  // Converts the table through the entry function.
  bool convert_all()
  {
    return succeeds([&] { goto_convert(context, options, functions, handler); });
  }

  // A program that a conversion refuses, with the messages it must report.
  struct failuret
  {
    const char *name;
    std::function<void()> build;
    std::string error;
  };

  // Builds each program on the symbols of the fixture and expects the
  // conversion to fail with the messages; the symbols added are dropped
  // again. `clear` empties what the conversion fills.
  void expect_failures(const std::vector<failuret> &cases, const std::function<bool()> &run,
                       const std::function<void()> &clear)
  {
    for(const failuret &k : cases)
    {
      const contextt saved = context;
      clear();
      handler.messages.clear();
      k.build();

      EXPECT_FALSE(run()) << k.name;
      EXPECT_EQ(error(), k.error) << k.name;
      context = saved;
    }
  }

  const goto_programt &body(const std::string &name)
  {
    return functions.function_map.at(name).body;
  }
};
}

#endif
