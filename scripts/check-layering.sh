#!/usr/bin/env bash
# Fails when a source file of a library includes a header of a library it may
# not use. The libraries and what each may use directly are declared below,
# in the order the top CMakeLists.txt builds them; a library may use what its
# dependencies use. Includes are written from the source root, so the folder
# of an include names its library. Two folders hold more than one library:
# goto-programs/ (the files listed in conversion_sources of its CMakeLists.txt
# form goto-conversion) and util/, whose files fall in four groups declared
# below; the simplifier group is a library of its own, the other three form
# the library util. A header belongs where the .cpp file of the same name
# does.
# Tests, benchmarks and fuzz targets may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# library: libraries it may use directly
layers='
bigint:
util-core:       bigint
util-frame:      util-core
util-numbers:    util-frame
util:            util-numbers
util-simplify:   util
language:        util
ansi-c:          language util-simplify
goto-programs:   language util-simplify
goto-conversion: goto-programs ansi-c
pointer-analysis: goto-programs ansi-c
quorvel:         pointer-analysis ansi-c
quorvel-compile: goto-conversion
fendra:          goto-programs
examples:        goto-programs
'

# The groups of util/, by file name without extension. The simplifier is
# every file whose name starts with simplify_expr.
util_core='
  invariant string_hash string_container dstring small_object_pool list_map irep irep_sharing_table
  irep_serialization
  i2string string_utils mp_arith reference_counting numbering union_find
  type location expr std_types std_expr std_code symbol context
  chained_hash_map namespace type_symbol_lookup base_type type_eq array_name
  find_symbols find_macros replace_expr replace_symbol get_actual_map rename
  expand_map guard cnf_simplify ref_expr_set identifier pretty_names threeval
  c_escape lispexpr lispirep xml xml_irep component_index choice_statements
'
util_frame='
  cmdline options parseoptions config signal_catcher child_process huge_page_heap message message_stream
  ui_message time_stopping tempfile str_getline language language_file parser
  typecheck decision_procedure get_module irep_language replace_file version
'
util_numbers='
  format_options rational rational_tools fixedbv ieee_float bv_arithmetic
  arith_tools const_expr_arith format_constant expr_util c_types
  pointer_offset_size string2array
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
for dir in bigint util language ansi-c goto-programs pointer-analysis quorvel quorvel-compile fendra examples; do
  [ -d "$dir" ] || continue
  while IFS= read -r f; do files+=("$f"); done < <(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

awk -v script="$0" -v layers="$layers" -v conversion="$conversion" \
    -v core="$util_core" -v frame="$util_frame" -v numbers="$util_numbers" '
  function unit_of(dir, name,   stem) {
    stem = name; sub(/\.[a-z]+$/, "", stem)
    if (dir == "goto-programs" && (stem in conv)) return "goto-conversion"
    if (dir == "util") {
      if (stem ~ /^simplify_expr/) return "util-simplify"
      if (stem in group) return group[stem]
      return "none"
    }
    return dir
  }
  function add_group(names, unit,   n, i, w) {
    n = split(names, w, /[[:space:]]+/)
    for (i = 1; i <= n; i++) if (w[i] != "") group[w[i]] = unit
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
    add_group(core, "util-core"); add_group(frame, "util-frame"); add_group(numbers, "util-numbers")
    bad = 0
  }
  FNR == 1 {
    dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
    base = FILENAME; sub(/.*\//, "", base)
    from = unit_of(dir, base)
    if (from == "none") {
      printf "%s: in no group of util/ (add it to one in %s)\n", FILENAME, script
      bad = 1
    }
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
