#!/usr/bin/env bash
# Times `voska print` as a whole process on the sample loans of about 24, 360 and 720 schedule
# rows, in batch, for the disk destinations: "MetaFile" (page copies, index and spreadsheet),
# "Disco" (the PDF and the spreadsheet) and "PDF/A" ("Disco" with the archive's file device
# "PDF/A": the PDF/A-1b and the spreadsheet). Prints, per loan and destination: the median and
# fastest wall time of RUNS runs; the instructions of one run (hardware counters through
# `perf stat` where the machine has them, otherwise valgrind's callgrind, which counts the same
# on a busy machine as on an idle one); the peak resident memory (GNU time's maximum RSS); and
# the count of shared libraries the run loads (the dynamic loader's own account). Then, per
# destination, the growth of the median from the 360-row loan to the 720-row one, and what the
# archive's PDF costs beyond the PDF, per loan (the difference of the medians).
#   bench/print_bench.sh [VOSKA]     VOSKA defaults to build/voska; RUNS=20 by default;
#                                    COUNT=0 leaves out the instruction counts (faster)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
voska=$(realpath "${1:-$top/build/voska}")
runs=${RUNS:-20}
count=${COUNT:-1}
[ -x "$voska" ] || { echo "print_bench.sh: $voska is not built (scripts/build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "print_bench.sh: GNU time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/voska-print-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"  # the spreadsheet lands in the current folder
"$voska" init --db payroll.db --sample >/dev/null

now_ns() { date +%s%N; }

# The median and the fastest of the numbers on stdin, in milliseconds with two decimals.
summary() {
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                   printf "%8.2f %8.2f", m / 1e6, v[1] / 1e6 }'
}

# Instructions of one run of the command, in millions with one decimal, or "-" without a counter.
instructions() {
  [ "$count" = 1 ] || { echo -; return; }
  local n
  n=$(perf stat -x, -e instructions:u -- "$@" 2>&1 >/dev/null | awk -F, '/instructions/ { print $1 }' || true)
  if ! [[ "$n" =~ ^[0-9]+$ ]] && command -v valgrind >/dev/null; then
    n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null -- "$@" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }')
  fi
  if [[ "$n" =~ ^[0-9]+$ ]]; then awk -v n="$n" 'BEGIN { printf "%.1f", n / 1e6 }'; else echo -; fi
}

# The shared libraries one run of the command loads, at start and later (dlopen).
libraries() {
  LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'generating link map' || true
}

declare -A median
printf '%-12s %5s %-9s %5s %8s %8s %8s %8s %5s\n' loan rows destino pages "med ms" "min ms" "instr M" \
  "peak MB" libs
for loan in "1003 P-2024-007" "1004 P-BENCH-360" "1005 P-BENCH-720"; do
  read -r employee number <<<"$loan"
  rows=$(( $("$voska" schedule --db payroll.db --employee "$employee" --loan "$number" --format csv | wc -l) - 1 ))
  for destination in MetaFile Disco PDF/A; do
    args=(print --db payroll.db --employee "$employee" --loan "$number" --batch)
    if [ "$destination" = MetaFile ]; then
      args+=(--dest MetaFile --file "$work/libranza" --no-print)
    elif [ "$destination" = PDF/A ]; then
      args+=(--dest Disco --genprint PDF/A --file "$work/libranza.pdf")
    else
      args+=(--dest Disco --genprint PDF --file "$work/libranza.pdf")
    fi
    rm -f libranza*
    "$voska" "${args[@]}" >/dev/null  # warm-up, and a check that the run completes
    if [ "$destination" = MetaFile ]; then
      pages=$(ls libranza[0-9]*.wmf | wc -l)
    else
      pages=$(pdfinfo libranza.pdf 2>/dev/null | awk '/^Pages:/ { print $2 }')
    fi
    times=()
    for _ in $(seq "$runs"); do
      start=$(now_ns)
      "$voska" "${args[@]}" >/dev/null
      times+=($(( $(now_ns) - start )))
    done
    /usr/bin/time -f %M -o rss.txt "$voska" "${args[@]}" >/dev/null
    peak_mb=$(awk '{ printf "%.1f", $1 / 1024 }' rss.txt)
    walls=$(printf '%s\n' "${times[@]}" | summary)
    median[$number/$destination]=$(awk '{ print $1 }' <<<"$walls")
    printf '%-12s %5d %-9s %5s %s %8s %8s %5s\n' "$number" "$rows" "$destination" "${pages:-?}" \
      "$walls" "$(instructions "$voska" "${args[@]}")" "$peak_mb" "$(libraries "$voska" "${args[@]}")"
  done
done
for destination in MetaFile Disco PDF/A; do
  awk -v d="$destination" -v a="${median[P-BENCH-360/$destination]}" -v b="${median[P-BENCH-720/$destination]}" \
    'BEGIN { printf "720/360 %-9s %5.2f\n", d, b / a }'
done
for number in P-2024-007 P-BENCH-360 P-BENCH-720; do
  awk -v n="$number" -v a="${median[$number/Disco]}" -v b="${median[$number/PDF/A]}" \
    'BEGIN { printf "PDF/A-PDF %-12s %+6.2f ms\n", n, b - a }'
done
