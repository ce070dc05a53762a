#!/usr/bin/env bash
# Compiles the example C programs that Debian's library packages ship under
# /usr/share/doc/PACKAGE/examples/ with quorvel-compile, each with the flags
# gcc needs for it. A file that gcc itself rejects with those flags (one that
# needs the library's own build tree) is skipped and named; every other one
# must compile.
#
# usage: compile-examples.sh [--bin DIR]   (default build/rel/bin)
# Exit status: 0 when every file gcc accepts compiles, 1 otherwise.
set -euo pipefail

bin=build/rel/bin
[ "${1:-}" = --bin ] && bin=$2
compile="$(cd "$bin" && pwd)/quorvel-compile"

# Package and the flags its examples need: nettle's include its headers by
# their bare names and take three macros from the library's config.h.
packages=(
  "zlib1g-dev|"
  "liblzma-dev|"
  "libpng-dev|"
  "libexpat1-dev|"
  "libidn2-dev|"
  "nettle-dev|-I/usr/include/nettle -DUNUSED= -DPRINTF_STYLE(f,a)= -DWITH_HOGWEED=1"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
for entry in "${packages[@]}"; do
  package=${entry%%|*}
  dir=/usr/share/doc/$package/examples
  # shellcheck disable=SC2206
  flags=(${entry#*|} -I"$dir")
  for file in "$dir"/*.c; do
    [ -e "$file" ] || { echo "missing: $dir has no C examples"; failed=$((failed + 1)); break; }
    if ! gcc -fsyntax-only -w "${flags[@]}" "$file" > /dev/null 2>&1; then
      echo "skipped (gcc rejects it too): $file"
      continue
    fi
    if "$compile" "${flags[@]}" "$file" -o "$work/out.gb" > "$work/log" 2>&1; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAILED: $file"
      sed 's/^/  /' "$work/log" | head -n 5
    fi
  done
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
