#!/usr/bin/env bash
# Fails when a source file of a library includes a header of a library it may
# not use. The libraries and what each may use directly are declared below,
# in the order the top CMakeLists.txt builds them; a library may use what its
# dependencies use. Includes are written from the source root, so the folder
# of an include names its library. Two folders hold more than one library:
# goto-programs/ (the files listed in conversion_sources of its CMakeLists.txt
# form goto-conversion) and util/ (its groups, declared below). A header
# belongs to the library of the .cpp file with the same name.
# Tests, benchmarks and fuzz targets may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# library: libraries it may use directly
layers='
bigint:
util:            bigint
language:        util
ansi-c:          language
goto-programs:   language
goto-conversion: goto-programs ansi-c
pointer-analysis: goto-programs
quorvel:         pointer-analysis ansi-c
fendra:          goto-programs
examples:        goto-programs
'

# File names (without extension) of the goto-programs/ files that belong to
# goto-conversion, read from the list its CMakeLists.txt builds from.
conversion=$(awk '
  /^[[:space:]]*set\(conversion_sources/ { inside = 1; sub(/.*set\(conversion_sources/, "") }
  inside {
    line = $0; done = sub(/\).*/, "", line)
    n = split(line, words, /[[:space:]]+/)
    for (i = 1; i <= n; i++) if (words[i] != "") { sub(/\.[a-z]+$/, "", words[i]); print words[i] }
    if (done) inside = 0
  }' goto-programs/CMakeLists.txt | tr '\n' ' ')

files=()
for dir in bigint util language ansi-c goto-programs pointer-analysis quorvel fendra examples; do
  [ -d "$dir" ] || continue
  while IFS= read -r f; do files+=("$f"); done < <(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

awk -v layers="$layers" -v conversion="$conversion" '
  function unit_of(dir, name,   stem) {
    stem = name; sub(/\.[a-z]+$/, "", stem)
    if (dir == "goto-programs" && (stem in conv)) return "goto-conversion"
    return dir
  }
  # Whether library a may use library b, directly or through its dependencies.
  function may_use(a, b,   n, i, d) {
    if (a == b) return 1
    if (!(a in deps)) return 0
    n = split(deps[a], d, " ")
    for (i = 1; i <= n; i++) if (d[i] != "" && may_use(d[i], b)) return 1
    return 0
  }
  BEGIN {
    n = split(layers, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] !~ /:/) continue
      name = lines[i]; sub(/:.*/, "", name)
      rest = lines[i]; sub(/^[^:]*:/, "", rest)
      deps[name] = rest; known[name] = 1
    }
    n = split(conversion, c, " ")
    for (i = 1; i <= n; i++) conv[c[i]] = 1
    bad = 0
  }
  FNR == 1 {
    dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
    base = FILENAME; sub(/.*\//, "", base)
    from = unit_of(dir, base)
  }
  /^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/ {
    target = $0
    sub(/^[^<"]*[<"]/, "", target); sub(/[>"].*$/, "", target)
    if (target ~ /\//) {
      tdir = target; sub(/\/.*/, "", tdir)
      if (!(tdir in known)) next
      tname = target; sub(/^[^\/]*\//, "", tname)
    } else if ($0 ~ /"/) {
      tdir = dir; tname = target
    } else next
    to = unit_of(tdir, tname)
    if (!may_use(from, to)) {
      printf "%s:%d: includes %s: %s may not use %s\n", FILENAME, FNR, target, from, to
      bad = 1
    }
  }
  END { exit bad }
' "${files[@]}" || { echo "layering check failed: see the includes above" >&2; exit 1; }
echo "layering check passed"
