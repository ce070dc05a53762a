// The version that quorvel and quorvel-compile print for --version.
// Cost: none; a constant.
#ifndef QUORVEL_UTIL_VERSION_H
#define QUORVEL_UTIL_VERSION_H

inline constexpr char quorvel_version[] = "0.1";

#endif
