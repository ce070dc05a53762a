#include <quorvel/bound_search.h>

#include <quorvel/cmdline_options.h>

#include <iostream>
#include <sstream>

bool value_is_tighter(bool upper, const rationalt &b, const rationalt &v, const rationalt &lower,
                      const rationalt &upper_bound)
{
  if(upper)
    return lower <= v && v < b;
  return b < v && v <= upper_bound;
}

void narrow_bounds(bool upper, const rationalt &b, bool tighter, const rationalt &v, rationalt &l,
                   rationalt &u)
{
  // A value outside [l, u] would contradict an earlier verdict; trusting
  // it could leave l above u.
  const bool use_value = tighter && value_is_tighter(upper, b, v, l, u);

  if(upper)
    u = use_value ? v : b;
  else
    l = use_value ? v : b;
}

bool error_met(const rationalt &l, const rationalt &u, const rationalt &e, bool absolute)
{
  const rationalt width = u - l;

  if(absolute)
    return width <= e;

  if(l == u)
    return true;

  // The relative error is unbounded while l = 0; the absolute width is the
  // only measure that bisection can bring down, so the search still ends.
  if(l.is_zero())
    return width <= e;

  return width / l <= e;
}

std::ostream &print_rational(std::ostream &out, const rationalt &r)
{
  return out << r;
}

void write_bounds(std::ostream &out, const rationalt &lower, const rationalt &upper)
{
  out << "  bounds              : [" << lower << ", " << upper << "]\n";
  out << "  absolute error      : " << (upper - lower) << '\n';
  out << "  relative error      : ";
  if(lower == upper)
    out << "0";
  else if(!lower.is_zero())
    out << (upper - lower) / lower;
  else
    out << "+infinity";
  out << '\n';
}

void cmdline_optionst::print_bounds(std::ostream &out, rationalt lower, rationalt upper)
{
  write_bounds(out, lower, upper);
}

int cmdline_optionst::check_one_bound()
{
  rationalt b;
  if(option_rational("check", b))
    return 64;

  try
  {
    bool tighter = false;
    rationalt v = 0;
    const bool upper = check_goto_binary(b, tighter, v);

    // A probability lies in [0, 1]; a value outside it is no bound.
    tighter = tighter && value_is_tighter(upper, b, v, rationalt(0), rationalt(1));

    std::cout << b << (upper ? " is an upper bound" : " is a lower bound");
    if(tighter)
      std::cout << " (and so is " << v << ")";
    std::cout << std::endl;
  }
  catch(...)
  {
    const std::string text = failure_text(std::current_exception());
    if(!text.empty())
      print(1, text);
    return 65;
  }

  return 0;
}

int cmdline_optionst::search_bounds()
{
  rationalt l = 0, u = 1, e(1, 10);

  if(cmdline.isset("error"))
  {
    if(option_rational("error", e))
      return 64;

    // Without a positive allowed error the search would never stop.
    if(e <= rationalt(0))
    {
      print(1, "allowed error `" + std::string(cmdline.getval("error")) + "' must be positive");
      return 64;
    }
  }

  const bool absolute = cmdline.isset("absolute");
  const bool templates = cmdline.isset("templates");

  try
  {
    for(bool first = true;; first = false)
    {
      const rationalt b = first && templates ? rationalt(1) : (u + l) / rationalt(2);

      ++safety_checker_calls;

      bool tighter = false;
      rationalt v = 0;
      const bool upper = check_goto_binary(b, tighter, v);

      narrow_bounds(upper, b, tighter, v, l, u);

      std::ostringstream message;
      if(upper)
        message << "new upper bound: " << u;
      else
        message << "new lower bound: " << l;
      print(8, message.str());

      if(error_met(l, u, e, absolute))
        break;
    }
  }
  catch(...)
  {
    const std::string text = failure_text(std::current_exception());

    timer.stop();

    std::ostringstream summary;
    summary << "\nVERIFICATION FAILED\n";
    print_bounds(summary, l, u);
    summary << "  safety_checker_calls : " << safety_checker_calls << '\n';
    print(4, summary.str());

    if(!text.empty())
      print(1, text);
    return 65;
  }

  timer.stop();

  std::ostringstream summary;
  summary << "\nVERIFICATION SUCCESSFUL\n";
  print_bounds(summary, l, u);
  summary << "  safety_checker_calls : " << safety_checker_calls << '\n';
  summary << "  total_quorvel_time   : " << timer << '\n';
  print(4, summary.str());

  return 0;
}
