#!/usr/bin/env bash
# Throughput of many forms and of the loans listing. A database of the sample company and LOANS
# generated loans (1,000 by default, 24 to 120 installments each), then
#   1. the LOANS loans as separate `voska print` processes to Disco PDF, one after another (the
#      way before print-all), once;
#   2. `voska print-all` of the LOANS loans to Disco PDF and to MetaFile with 1, 2, 4, 8 and C
#      workers (C the machine's cores, at most 32): forms per second, the efficiency against
#      the workers times one worker's rate, and the peak memory;
#   3. `voska loans --format csv` of databases of 1,000, 5,000 and 20,000 generated loans: the
#      wall time, when its first line came out, and the peak memory; and the peak of the same
#      listing as a table (the default format, which waits for its last row);
#   4. with PEAKS (e.g. PEAKS="1000 20000"), the peak memory of `voska print-all` to Disco PDF
#      on C workers for databases of that many generated loans, once each (it should not grow
#      with the loans).
# Each figure is the median of RUNS runs (5 by default). With BASELINE, another build's voska,
# every figure is measured for both, the two in turn (A B A B ...), so that a machine whose
# load changes weighs on both alike, and printed side by side with their ratio.
#   bench/print_all_bench.sh [VOSKA]   VOSKA defaults to build/voska; LOANS=1000; RUNS=5;
#                                      BASELINE=/other/build/voska; JOBS="1 2 4 8 C";
#                                      LISTINGS="1000 5000 20000"; PROCESSES=0 leaves out 1;
#                                      PEAKS="1000 20000" adds 4.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(dirname "$(realpath "${1:-$top/build/voska}")")
voska=$build/voska
make_db=$build/testing/make_loans_database
baseline=${BASELINE:-}
loans=${LOANS:-1000}
runs=${RUNS:-5}
cores=$(getconf _NPROCESSORS_ONLN)
if [ "$cores" -gt 32 ]; then cores=32; fi
jobs_list=${JOBS:-"1 2 4 8 $cores"}
listings=${LISTINGS:-"1000 5000 20000"}
for program in "$voska" "$make_db" ${baseline:+"$baseline"}; do
  [ -x "$program" ] || { echo "print_all_bench.sh: $program is not built (scripts/build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "print_all_bench.sh: GNU time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/voska-pa-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_db" payroll.db "$loans" >/dev/null
# The generated loans alone: the sample company's own include two that stop at a lookup.
sqlite3 payroll.db "SELECT EMPLEADO || ',' || N_PRESTAMO FROM MSP WHERE EMPLEADO LIKE 'G%' ORDER BY 1" > all.csv
[ "$(wc -l < all.csv)" -eq "$loans" ] || { echo "print_all_bench.sh: expected $loans loans" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1735732800

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(getconf _NPROCESSORS_ONLN) processors, load average $(load) at the start; medians of $runs runs"

# One timed run: "wall_seconds peak_kib" of the command.
timed() {
  /usr/bin/time -f '%e %M' -o time.txt "$@" >/dev/null 2>&1 || { echo "print_all_bench.sh: failed: $*" >&2; exit 1; }
  cat time.txt
}

# 1. Separate processes, once (they take longest).
if [ "${PROCESSES:-1}" != 0 ]; then
  mkdir single
  start=$(date +%s%N)
  while IFS=, read -r employee number; do
    (cd single && "$voska" print --db ../payroll.db --employee "$employee" --loan "$number" --batch \
       --dest Disco --genprint PDF --file libranza.pdf >/dev/null 2>&1) || { echo "print failed: $employee $number" >&2; exit 1; }
  done < all.csv
  ns=$(( $(date +%s%N) - start ))
  awk -v n="$loans" -v ns="$ns" 'BEGIN { printf "%d separate voska print processes: %.2f s, %.1f forms/s\n", n, ns / 1e9, n / (ns / 1e9) }'
fi

# 2. print-all: for each destination and worker count, RUNS runs of each build in turn.
# The output of the run before is removed first, outside the timing, and the file system given
# time to let its blocks go (on a disk mounted with `discard` that waits for the device, and a
# run that starts while it does is held up by it).
clear_out() { rm -rf out; sync; sleep 0.5; }
batch() {  # VOSKA DEST JOBS
  clear_out
  timed "$1" print-all --db payroll.db --out out --loans all.csv --dest "$2" --jobs "$3" --quiet
}
programs=("$voska")
if [ -n "$baseline" ]; then programs+=("$baseline"); fi
echo
printf '%-9s %5s  %9s %6s %8s' "print-all" "jobs" "forms/s" "effic" "peak MB"
if [ -n "$baseline" ]; then printf '   %9s %6s %8s  %7s' "base f/s" "effic" "peak MB" "f/s A/B"; fi
echo
for dest in Disco MetaFile; do
  declare -A one_rate=()
  for jobs in $jobs_list; do
    declare -A walls=() peaks=()
    for _ in $(seq "$runs"); do
      for p in "${!programs[@]}"; do
        read -r wall peak < <(batch "${programs[$p]}" "$dest" "$jobs")
        walls[$p]+="$wall "
        peaks[$p]+="$peak "
      done
    done
    line=$(printf '%-9s %5s' "$dest" "$jobs")
    rates=()
    for p in "${!programs[@]}"; do
      wall=$(printf '%s\n' ${walls[$p]} | median)
      peak=$(printf '%s\n' ${peaks[$p]} | median)
      rate=$(awk -v n="$loans" -v w="$wall" 'BEGIN { printf "%.0f", n / w }')
      if [ "$jobs" = 1 ]; then one_rate[$p]=$rate; fi
      effic=$(awk -v r="$rate" -v o="${one_rate[$p]:-0}" -v j="$jobs" 'BEGIN { if (o > 0) printf "%.0f%%", 100 * r / (o * j); else print "-" }')
      line+=$(printf '  %9s %6s %8.1f' "$rate" "$effic" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')")
      [ "$p" = 0 ] || line+=" "
      rates+=("$rate")
    done
    if [ -n "$baseline" ]; then line+=$(printf '  %7s' "$(ratio "${rates[0]}" "${rates[1]}")"); fi
    echo "$line"
    unset walls peaks
  done
  unset one_rate
done

# 3. The loans listing: wall time, first line, peak memory.
first_line() {  # VOSKA DB: "seconds to the first line"
  python3 - "$@" <<'EOF'
import subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen([sys.argv[1], "loans", "--db", sys.argv[2], "--format", "csv"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
child.stdout.readline()
first = time.monotonic() - start
child.stdout.read()
child.wait()
print(f"{first:.3f}")
EOF
}
echo
printf '%-14s  %7s %9s %8s %8s' "loans --format csv" "wall s" "first s" "peak MB" "table MB"
if [ -n "$baseline" ]; then printf '   %7s %9s %8s %8s  %9s' "base s" "first s" "peak MB" "table MB" "wall A/B"; fi
echo
for count in $listings; do
  "$make_db" "listing-$count.db" "$count" >/dev/null
  declare -A walls=() peaks=() firsts=() tables=()
  for _ in $(seq "$runs"); do
    for p in "${!programs[@]}"; do
      read -r wall peak < <(timed "${programs[$p]}" loans --db "listing-$count.db" --format csv)
      walls[$p]+="$wall "
      peaks[$p]+="$peak "
      firsts[$p]+="$(first_line "${programs[$p]}" "listing-$count.db") "
      read -r _ peak < <(timed "${programs[$p]}" loans --db "listing-$count.db" --format table)
      tables[$p]+="$peak "
    done
  done
  line=$(printf '%-18s' "$count loans")
  medians=()
  for p in "${!programs[@]}"; do
    wall=$(printf '%s\n' ${walls[$p]} | median)
    first=$(printf '%s\n' ${firsts[$p]} | median)
    peak=$(printf '%s\n' ${peaks[$p]} | median)
    table=$(printf '%s\n' ${tables[$p]} | median)
    line+=$(printf '  %7.2f %9.3f %8.1f %8.1f' "$wall" "$first" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$table" 'BEGIN { print k / 1024 }')")
    [ "$p" = 0 ] || line+=" "
    medians+=("$wall")
  done
  if [ -n "$baseline" ]; then line+=$(printf '  %9s' "$(ratio "${medians[0]}" "${medians[1]}")"); fi
  echo "$line"
  unset walls peaks firsts tables
done

# 4. print-all's peak against the count of loans.
if [ -n "${PEAKS:-}" ]; then
  echo
  printf '%-22s %8s' "print-all, $cores jobs" "peak MB"
  if [ -n "$baseline" ]; then printf ' %8s' "base MB"; fi
  echo
  for count in $PEAKS; do
    "$make_db" "peak-$count.db" "$count" >/dev/null
    sqlite3 "peak-$count.db" "SELECT EMPLEADO || ',' || N_PRESTAMO FROM MSP WHERE EMPLEADO LIKE 'G%' ORDER BY 1" > "peak-$count.csv"
    line=$(printf '%-22s' "$count loans")
    for p in "${!programs[@]}"; do
      clear_out
      read -r _ peak < <(timed "${programs[$p]}" print-all --db "peak-$count.db" --out out --loans "peak-$count.csv" \
        --dest Disco --jobs "$cores" --quiet)
      line+=$(printf ' %8.1f' "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')")
    done
    echo "$line"
  done
  rm -rf out
fi
echo "load average $(load) at the end"
