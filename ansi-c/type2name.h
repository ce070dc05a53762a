// type2name: a short text that identifies the structure of a type, used to
// name anonymous structs, unions and enums at file scope so that two of the
// same structure get the same identifier. The text ends up in identifiers
// that are stored and compared, so its form is fixed: one letter code per
// kind of type (S32, *, ARR..., ST[...], P(...), SYM#...#), then "{...}"
// for a subtype and "$...|...$" for a list of subtypes. Comments play no
// part, except a parameter's "#identifier".
//
// Throws the C string "Empty type encountered." for a type without id and
// the std::string "Unknown type '<id>' encountered." for an id it does not
// know. Cost: linear in the size of the type tree (symbol types are not
// followed).
#ifndef QUORVEL_ANSI_C_TYPE2NAME_H
#define QUORVEL_ANSI_C_TYPE2NAME_H

#include <string>

#include <util/type.h>

std::string type2name(const typet &type);

#endif
