#include <quorvel/bound_search.h>

#include <quorvel/cmdline_options.h>

#include <iostream>
#include <sstream>

namespace
{
std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

const char inconsistent[] = "inconsistent answers from fendra: ";
}

std::string answer_contradiction(bool upper, const rationalt &b, bool has_value,
                                 const rationalt &v)
{
  // A value equal to b moves the bound to b whichever of the two is right;
  // a value on the far side of b would move it wrongly if the verdict is.
  if(!has_value || (upper ? v <= b : v >= b))
    return std::string();

  return inconsistent + std::string(upper ? "upper" : "lower") + " bound " + text_of(b) +
         " with the mass " + text_of(v) + (upper ? " above it" : " below it");
}

std::string interval_contradiction(bool upper, const rationalt &b, bool tighter,
                                   const rationalt &v, const rationalt &l, const rationalt &u)
{
  const rationalt &bound = tighter ? v : b;

  // A mass value is reached, so it may equal either end; a lower-bound
  // verdict without one says that the mass exceeds the candidate, so a
  // candidate at u already contradicts the upper bound u.
  if(upper ? bound < l : (bound > u || (!tighter && bound == u)))
    return inconsistent + std::string(upper ? "upper" : "lower") + " bound " + text_of(bound) +
           " after the " + (upper ? "lower bound " + text_of(l) : "upper bound " + text_of(u));

  return std::string();
}

void narrow_bounds(bool upper, const rationalt &b, bool tighter, const rationalt &v, rationalt &l,
                   rationalt &u)
{
  (upper ? u : l) = tighter ? v : b;
}

bool no_positive_lower_bound(const rationalt &l, const rationalt &u, const rationalt &e)
{
  if(!l.is_zero())
    return false;

  rationalt floor = e;
  for(int i = 0; i < 40; ++i)
    floor /= rationalt(2);
  return u <= floor;
}

bool error_met(const rationalt &l, const rationalt &u, const rationalt &e, bool absolute)
{
  if(absolute)
    return u - l <= e;

  // Also a maximum of exactly 0 that the checker reported as such.
  if(l == u)
    return true;

  // While l = 0 the relative error is unbounded: the search goes on until
  // a lower bound turns up, or until u is so small that none will.
  if(l.is_zero())
    return no_positive_lower_bound(l, u, e);

  return (u - l) / l <= e;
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

    // A probability lies in [0, 1].
    const std::string contradiction =
      interval_contradiction(upper, b, tighter, v, rationalt(0), rationalt(1));
    if(!contradiction.empty())
      throw contradiction;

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

      // An answer that contradicts an earlier one shows that one of them is
      // wrong, and nothing says which: the search cannot go on.
      const std::string contradiction = interval_contradiction(upper, b, tighter, v, l, u);
      if(!contradiction.empty())
        throw contradiction;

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

  if(!absolute && l != u && no_positive_lower_bound(l, u, e))
    print(4, "no positive lower bound was found");

  std::ostringstream summary;
  summary << "\nVERIFICATION SUCCESSFUL\n";
  print_bounds(summary, l, u);
  summary << "  safety_checker_calls : " << safety_checker_calls << '\n';
  summary << "  total_quorvel_time   : " << timer << '\n';
  print(4, summary.str());

  return 0;
}
