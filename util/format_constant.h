// The text that a printf-style conversion prints for a constant: integers
// in decimal, fixed-point and floating-point constants through their own
// decimal writers with this object's options, string constants as they
// are. Never fails: an unreadable or unsupported expression gives a
// bracketed text that names it.
#ifndef QUORVEL_UTIL_FORMAT_CONSTANT_H
#define QUORVEL_UTIL_FORMAT_CONSTANT_H

#include <string>

#include <util/expr.h>
#include <util/format_options.h>

class format_constantt : public format_spect
{
public:
  std::string operator()(const exprt &expr);
};

#endif
