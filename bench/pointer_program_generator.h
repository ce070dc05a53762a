// The generated programs of the value-set benchmarks: functions of 100
// instructions over a fixed pool of variables, as a compiled C program
// looks to a pointer analysis: four local pointers per function, eight
// global pointers and integers, a pointer to pointers; address-of, copies,
// writes through the pointer to pointers, pointer arithmetic,
// conditionals, allocations and frees; a loop around each body and a call
// of the previous function. States stay of constant size, so the cost per
// instruction must stay flat.
#ifndef QUORVEL_BENCH_POINTER_PROGRAM_GENERATOR_H
#define QUORVEL_BENCH_POINTER_PROGRAM_GENERATOR_H

#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/context.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace pointer_program_generator
{
// Exact length of a generated function: 4 declarations and the loop head make 5 instructions, the
// body fills up to 97, and the call, the backward goto and the function end bring it to 100.
const unsigned function_size = 100;
// The statement pattern in add_function repeats every 8 values of j, and both pool sizes divide 8,
// so a given case meets the same variables in each round. Other sizes would spread the cases over
// more variables and make the states larger.
const unsigned global_count = 8;
const unsigned local_count = 4;

inline typet int_type32()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

inline typet pointer_to(const typet &subtype)
{
  typet t("pointer");
  t.subtype() = subtype;
  return t;
}

// Builds the whole program in its constructor. The shared variables are registered first because
// the function bodies refer to them.
struct generated_programt
{
  contextt context;
  goto_functionst functions;
  unsigned instructions = 0;

  // Must stay declared before int_ptr, whose initialiser reads it.
  typet int_t = int_type32();
  typet int_ptr = pointer_to(int_t);
  std::vector<symbol_exprt> ints;
  std::vector<symbol_exprt> globals;
  symbol_exprt pp;
  symbol_exprt c;

  // Registers the symbol and returns an expression of the same name and type, so that uses in the
  // code match the symbol table. Locals carry their function's name as a prefix, which keeps them
  // apart between functions.
  symbol_exprt add_symbol(const std::string &name, const typet &type, bool global)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = global;
    context.add(s);
    return symbol_exprt(s.name, type);
  }

  explicit generated_programt(unsigned size)
  {
    for(unsigned i = 0; i < global_count; i++)
    {
      ints.push_back(add_symbol("bench_x" + std::to_string(i), int_t, true));
      globals.push_back(add_symbol("bench_g" + std::to_string(i), int_ptr, true));
    }
    pp = add_symbol("bench_pp", pointer_to(int_ptr), true);
    c = add_symbol("bench_c", typet("bool"), true);

    // Rounds up to whole functions: a size of 1000 gives 10 functions, 1050 gives 11 and 0 gives
    // none.
    for(unsigned k = 0; k * function_size < size; k++)
      add_function(k);
  }

  exprt address_of(const exprt &e) { return address_of_exprt(e); }

  void add_function(unsigned k)
  {
    const std::string name = "bench_f" + std::to_string(k);

    symbolt f;
    f.name = name;
    f.base_name = name;
    code_typet type;
    type.id("code");
    type.return_type() = typet("empty");
    type.arguments();
    f.type = type;
    context.add(f);

    goto_functionst::goto_functiont &function = functions.function_map[name];
    function.body_available = true;
    function.type = type;
    goto_programt &body = function.body;

    std::vector<symbol_exprt> locals;
    for(unsigned i = 0; i < local_count; i++)
    {
      locals.push_back(add_symbol(name + "::l" + std::to_string(i), int_ptr, false));
      goto_programt::targett d = body.add_instruction(DECL);
      codet decl("decl");
      decl.copy_to_operands(locals.back());
      d->code = decl;
    }

    // Target of the backward goto, placed after the declarations so that the loop does not repeat
    // them.
    goto_programt::targett head = body.add_instruction(SKIP);

    auto assign = [&](const exprt &lhs, const exprt &rhs) {
      goto_programt::targett a = body.add_instruction(ASSIGN);
      a->code = code_assignt(lhs, rhs);
    };

    // One instruction is added per round, and the 3 keeps room for the call or its substitute, the
    // goto and the function end.
    for(unsigned j = 0; body.instructions.size() + 3 < function_size; j++)
    {
      const exprt &l = locals[j % local_count];
      const exprt &l2 = locals[(j + 1) % local_count];
      const exprt &g = globals[j % global_count];
      const exprt &x = ints[j % global_count];

      // One round of eight gives l0 = &x0, g1 = l2, *pp = l2, l3 = g6 + 1, pp = &g4, l1 = c ? &x5
      // : l2, l2 = malloc and free(l0).
      switch(j % 8)
      {
      case 0:
        assign(l, address_of(x));
        break;
      case 1:
        assign(g, l2);
        break;
      case 2:
      {
        exprt deref("dereference", int_ptr);
        deref.copy_to_operands(pp);
        assign(deref, l);
        break;
      }
      case 3:
      {
        exprt sum("+", int_ptr);
        sum.copy_to_operands(globals[(j + 3) % global_count], from_integer(1, int_t));
        assign(l, sum);
        break;
      }
      case 4:
        assign(pp, address_of(g));
        break;
      case 5:
      {
        exprt choice("if", int_ptr);
        choice.copy_to_operands(c, address_of(x), l2);
        assign(l, choice);
        break;
      }
      case 6:
      {
        exprt allocation("sideeffect", int_ptr);
        allocation.set("statement", "malloc");
        allocation.set("#type", int_t);
        assign(l, allocation);
        break;
      }
      default:
      {
        goto_programt::targett o = body.add_instruction(OTHER);
        codet free_code("free");
        free_code.copy_to_operands(l2);
        o->code = free_code;
        break;
      }
      }
    }

    // Calls form a chain from each function to the one before it, without recursion. The first has
    // nothing to call, so an assignment takes the slot and the length stays 100.
    if(k > 0)
    {
      goto_programt::targett call = body.add_instruction(FUNCTION_CALL);
      code_function_callt code;
      code.function() = symbol_exprt("bench_f" + std::to_string(k - 1), typet("code"));
      call->code = code;
    }
    else
      assign(globals[0], locals[0]);

    goto_programt::targett back = body.add_instruction(GOTO);
    back->guard = c;
    back->targets.push_back(head);

    body.add_instruction(END_FUNCTION);

    unsigned n = 0;
    // Location numbers restart at 0 in each function, and n ends as its instruction count. The
    // edges are computed afterwards, once the goto has its target.
    for(auto &i : body.instructions)
    {
      i.location_number = n++;
      i.function = name;
    }
    body.compute_incoming_edges();
    body.compute_target_numbers();
    instructions += n;
  }
};

} // namespace pointer_program_generator

#endif
