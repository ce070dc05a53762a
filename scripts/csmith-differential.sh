#!/usr/bin/env bash
# Differential run over programs that csmith generates: each program runs
# natively for its checksum, then a true and a false assertion on that
# checksum go through quorvel-compile and the checker fendra, which must
# prove the first and refute the second.
#
# usage: csmith-differential.sh [--bin DIR] [--jobs N] [--keep DIR]
#                               [--time S] [--expect-agree] SEED...|FIRST-LAST
#
#   --bin DIR       where quorvel-compile and fendra are (default build/rel/bin)
#   --jobs N        seeds run in parallel (default 4)
#   --keep DIR      keep each seed's files in DIR/SEED (default: removed)
#   --time S        seconds the checker gets for one program (default 120)
#   --expect-agree  exit non-zero unless every seed that ran natively agrees
#
# Programs are generated without 64-bit types, floating point and volatiles
# (the native run is 64-bit, the tool's data model 32-bit: these are what the
# two would disagree on), with at most 4 functions and block depth 3; even
# seeds have bit-fields and unions, odd ones neither. A program that does not
# end natively within 10 s, or that UBSan reports, is dropped.
#
# Each seed falls into one group, the first that applies: wrong (a verdict
# against the native checksum), crash (a signal or an unexpected exit
# status), timeout, refused (quorvel-compile rejects it), undecided (the
# checker gives a reason instead of a verdict), agree. The summary prints
# each group's count, then each distinct reason with its count and a seed.
# Exit status: 1 on any wrong or crash (and with --expect-agree on anything
# but agree), 0 otherwise.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runtime="$here/csmith-runtime"

# One seed: prints "SEED<TAB>GROUP<TAB>REASON".
run_seed()
{
  local seed=$1 dir=$2 bin=$3 limit=$4
  mkdir -p "$dir"
  cd "$dir"
  local shape="--no-bitfields --no-unions"
  [ $((seed % 2)) -eq 0 ] && shape="--bitfields --unions"
  # shellcheck disable=SC2086
  csmith --seed "$seed" --no-longlong --no-math64 --no-float --no-volatiles \
    --no-volatile-pointers --no-argc --max-funcs 4 --max-block-depth 3 $shape \
    -o p.c > /dev/null 2>&1 || { printf '%s\tdropped\tcsmith failed\n' "$seed"; return; }
  # Packed structs make misaligned accesses that x86 performs as the tool
  # does; they are no undefined result, so UBSan does not look for them.
  if ! gcc -w -O1 -fsanitize=undefined -fno-sanitize=alignment \
       -fno-sanitize-recover=undefined -I"$runtime" \
       p.c -o native > native.log 2>&1; then
    printf '%s\tdropped\tgcc rejects the program\n' "$seed"
    return
  fi
  local status=0
  UBSAN_OPTIONS=halt_on_error=1 timeout 10 ./native > native.out 2> native.err || status=$?
  if [ $status -eq 124 ]; then
    printf '%s\tdropped\tno end natively within 10 s\n' "$seed"
    return
  elif [ $status -ne 0 ] || [ -s native.err ]; then
    printf '%s\tdropped\tUBSan reports it or it fails natively\n' "$seed"
    return
  fi
  local sum
  sum=$(sed -n 's/^checksum = \([0-9A-F]\{8\}\)$/\1/p' native.out)
  [ -n "$sum" ] || { printf '%s\tdropped\tno checksum\n' "$seed"; return; }
  local end='^ *platform_main_end(crc32_context ^ 0xFFFFFFFFUL, print_hash_value);$'
  sed "s/$end/    assert((crc32_context ^ 0xFFFFFFFFu) == 0x${sum}u);/" p.c > true.c
  sed "s/$end/    assert((crc32_context ^ 0xFFFFFFFFu) != 0x${sum}u);/" p.c > false.c
  grep -q "== 0x${sum}u" true.c || { printf '%s\tdropped\tno checksum call\n' "$seed"; return; }

  local verdicts="" reasons="" crashed="" timed="" refused=""
  local kind expected
  for kind in true false; do
    expected="VERIFICATION SUCCESSFUL"
    [ $kind = false ] && expected="VERIFICATION FAILED"
    status=0
    "$bin/quorvel-compile" -I"$runtime" $kind.c -o $kind.gb > $kind.compile 2>&1 || status=$?
    if [ $status -ne 0 ]; then
      if [ $status -ne 1 ] || grep -qE 'Sanitizer|runtime error' $kind.compile; then
        crashed="quorvel-compile exit $status: $(grep -m1 -v '^$' $kind.compile || true)"
      else
        refused=$(grep -m1 -iE 'error' $kind.compile || head -n1 $kind.compile)
      fi
      continue
    fi
    status=0
    timeout "$limit" "$bin/fendra" $kind.gb > $kind.check 2>&1 || status=$?
    if [ $status -eq 124 ]; then
      timed="no answer within $limit s"
    elif [ $status -ne 0 ] && [ $status -ne 2 ]; then
      crashed="fendra exit $status: $(grep -m1 -v '^$' $kind.check || true)"
    elif grep -qx "VERIFICATION \(SUCCESSFUL\|FAILED\)" $kind.check; then
      grep -qx "$expected" $kind.check || verdicts="the $kind assertion got $(grep -m1 -x 'VERIFICATION.*' $kind.check)"
    else
      # Without the place, so that alike reasons group in the summary.
      reasons=$(grep -v '^$' $kind.check | tail -n1 |
        sed 's/^fendra: cannot decide: file [^:]*: /fendra: cannot decide: /')
    fi
  done
  if [ -n "$verdicts" ]; then printf '%s\twrong\t%s\n' "$seed" "$verdicts"
  elif [ -n "$crashed" ]; then printf '%s\tcrash\t%s\n' "$seed" "$crashed"
  elif [ -n "$timed" ]; then printf '%s\ttimeout\t%s\n' "$seed" "$timed"
  elif [ -n "$refused" ]; then printf '%s\trefused\t%s\n' "$seed" "$refused"
  elif [ -n "$reasons" ]; then printf '%s\tundecided\t%s\n' "$seed" "$reasons"
  else printf '%s\tagree\t\n' "$seed"
  fi
}

if [ "${1:-}" = --one ]; then
  shift
  run_seed "$@"
  exit 0
fi

bin=build/rel/bin jobs=4 keep="" limit=120 expect_agree=0
seeds=()
while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --time) limit=$2; shift 2 ;;
    --expect-agree) expect_agree=1; shift ;;
    *-*) seeds+=($(seq "${1%-*}" "${1#*-}")); shift ;;
    *) seeds+=("$1"); shift ;;
  esac
done
[ ${#seeds[@]} -gt 0 ] || { sed -n '6,7p' "$0" >&2; exit 64; }
bin=$(cd "$bin" && pwd)
for tool in csmith gcc "$bin/quorvel-compile" "$bin/fendra"; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 64; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep" && work_seeds=$(cd "$keep" && pwd) || work_seeds=$work
printf '%s\n' "${seeds[@]}" |
  xargs -P "$jobs" -I{} bash "$0" --one {} "$work_seeds/{}" "$bin" "$limit" > "$work/results"

# Reasons are grouped without their numbers (seeds, lines, names of
# generated variables), so one fault shows once.
sort -n "$work/results" | awk -F'\t' '
  { group[$2]++
    key = $2 "\t" $3; gsub(/[0-9]+/, "N", key)
    if(!(key in count)) { order[++n] = key; first[key] = $1 "\t" $3 }
    count[key]++ }
  END {
    split("agree refused undecided wrong crash timeout dropped", names, " ")
    for(i = 1; i <= 7; i++) printf "%-10s %d\n", names[i], group[names[i]]
    for(i = 1; i <= 7; i++)
      for(j = 1; j <= n; j++) {
        split(order[j], k, "\t"); split(first[order[j]], f, "\t")
        if(k[1] == names[i] && names[i] != "agree")
          printf "  %-9s %4d  seed %-6s %s\n", names[i], count[order[j]], f[1], f[2]
      }
  }'
awk -F'\t' -v strict=$expect_agree '
  $2 == "wrong" || $2 == "crash" { bad = 1 }
  strict && $2 != "agree" && $2 != "dropped" { bad = 1 }
  END { exit bad }' "$work/results"
