/*
 * Holds the one empty set that handles without a node read.
 */
#include <util/ref_expr_set.h>

const ref_expr_set_dt ref_expr_set_dt::empty;
