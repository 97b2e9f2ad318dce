#!/usr/bin/env bash
# Throughput of many forms: a database of the sample company and LOANS generated loans (1,000 by
# default, 24 to 120 installments each), printed to Disco PDF with the spreadsheet
#   1. as LOANS separate `voska print` processes, one after another (the way before print-all);
#   2. by `voska print-all --jobs 1`;
#   3. by `voska print-all --jobs C`, C the machine's cores (at most 32);
# and the peak memory of `print-all --jobs 1` for a quarter of the loans and for all of them.
# Prints the wall time and the loans per second of each, the ratios the batch is held to
# (--jobs 1 against the processes; --jobs C against C times --jobs 1), and the memory.
#   bench/print_all_bench.sh [VOSKA]   VOSKA defaults to build/voska; LOANS=1000; RUNS=3 (the
#                                      batches are timed RUNS times, the median is kept)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(dirname "$(realpath "${1:-$top/build/voska}")")
voska=$build/voska
make_db=$build/testing/make_loans_database
loans=${LOANS:-1000}
runs=${RUNS:-3}
cores=$(nproc)
if [ "$cores" -gt 32 ]; then cores=32; fi
for program in "$voska" "$make_db"; do
  [ -x "$program" ] || { echo "print_all_bench.sh: $program is not built (scripts/build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "print_all_bench.sh: GNU time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/voska-pa-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_db" payroll.db "$loans"
# The generated loans alone: the sample company's own include two that stop at a lookup.
sqlite3 payroll.db "SELECT EMPLEADO || ',' || N_PRESTAMO FROM MSP WHERE EMPLEADO LIKE 'G%' ORDER BY 1" > all.csv
head -n $((loans / 4)) all.csv > quarter.csv
[ "$(wc -l < all.csv)" -eq "$loans" ] || { echo "print_all_bench.sh: expected $loans loans" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1735732800

now_ns() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# 1. Separate processes, once (they take longest).
mkdir single
start=$(now_ns)
while IFS=, read -r employee number; do
  (cd single && "$voska" print --db ../payroll.db --employee "$employee" --loan "$number" --batch \
     --dest Disco --genprint PDF --file libranza.pdf >/dev/null 2>&1) || { echo "print failed: $employee $number" >&2; exit 1; }
done < all.csv
processes_ns=$(( $(now_ns) - start ))

# 2. and 3. The batch, RUNS times each.
batch_ns() {
  local jobs=$1 times=() t
  for _ in $(seq "$runs"); do
    rm -rf out
    t=$(now_ns)
    "$voska" print-all --db payroll.db --out out --loans all.csv --jobs "$jobs" --quiet
    times+=($(( $(now_ns) - t )))
  done
  printf '%s\n' "${times[@]}" | median
}
one_ns=$(batch_ns 1)
cores_ns=$(batch_ns "$cores")

# Memory of the batch, for a quarter of the loans and for all of them.
peak_mb() {
  rm -rf out
  /usr/bin/time -f %M -o rss.txt "$voska" print-all --db payroll.db --out out --loans "$1" --jobs 1 --quiet
  awk '{ printf "%.1f", $1 / 1024 }' rss.txt
}
quarter_mb=$(peak_mb quarter.csv)
all_mb=$(peak_mb all.csv)

rate() { awk -v n="$loans" -v ns="$1" 'BEGIN { printf "%.1f", n / (ns / 1e9) }'; }
printf '%-34s %9s %12s\n' "$loans loans, Disco PDF + spreadsheet" "wall s" "loans/s"
printf '%-34s %9s %12s\n' "separate voska print processes" "$(seconds "$processes_ns")" "$(rate "$processes_ns")"
printf '%-34s %9s %12s\n' "print-all --jobs 1" "$(seconds "$one_ns")" "$(rate "$one_ns")"
printf '%-34s %9s %12s\n' "print-all --jobs $cores" "$(seconds "$cores_ns")" "$(rate "$cores_ns")"
awk -v p="$processes_ns" -v o="$one_ns" -v c="$cores_ns" -v n="$cores" 'BEGIN {
  printf "--jobs 1 against processes: %.2fx faster (target 3x)\n", p / o
  printf "--jobs %d against %d x --jobs 1: %.2f (target 0.7)\n", n, n, (o / c) / n }'
printf 'peak memory of --jobs 1: %s MB for %d loans, %s MB for %d\n' "$quarter_mb" $((loans / 4)) "$all_mb" "$loans"
