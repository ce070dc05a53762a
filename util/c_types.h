// The types of C's arithmetic types in the configured data model: each
// function builds a fresh bit-vector or floating type whose width comes from
// the global configuration (`config.ansi_c`), so they follow whatever model
// is set, including the all-zero one of an unset configuration (widths 0).
//
// Floating types are fixed point when the configuration says so, otherwise
// IEEE: 32 and 64 bits are single and double precision, 16 and 128 bits the
// IEEE 754 binary16 and binary128 formats, 80 bits the x87 extended format,
// other widths of 3 bits or more an IEEE-like format of that width, and a
// width below 3 (no floating format fits) the double format.
#ifndef QUORVEL_UTIL_C_TYPES_H
#define QUORVEL_UTIL_C_TYPES_H

#include <util/type.h>

typet int_type();
typet uint_type();
typet long_int_type();
typet long_uint_type();
typet long_long_int_type();
typet long_long_uint_type();
typet char_type();
typet size_type();
typet pointer_diff_type();
typet index_type();
typet enum_type();
typet float_type();
typet double_type();
typet long_double_type();

typet build_float_type(unsigned width);

#endif
