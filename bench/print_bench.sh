#!/usr/bin/env bash
# Times `voska print` as a whole process on the sample loans of about 24, 360 and 720 schedule
# rows, in batch, for the two disk destinations: "MetaFile" (page copies, index and spreadsheet)
# and "Disco" (the PDF and the spreadsheet). Prints the median and fastest wall time of RUNS
# runs and the peak resident memory (GNU time's maximum RSS).
#   bench/print_bench.sh [VOSKA]     VOSKA defaults to build/voska; RUNS=20 by default
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
voska=$(realpath "${1:-$top/build/voska}")
runs=${RUNS:-20}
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

printf '%-12s %5s %-9s %5s %8s %8s %9s\n' loan rows destino pages "med ms" "min ms" "peak MB"
for loan in "1003 P-2024-007" "1004 P-BENCH-360" "1005 P-BENCH-720"; do
  read -r employee number <<<"$loan"
  rows=$(( $("$voska" schedule --db payroll.db --employee "$employee" --loan "$number" --format csv | wc -l) - 1 ))
  for destination in MetaFile Disco; do
    args=(print --db payroll.db --employee "$employee" --loan "$number" --batch --dest "$destination")
    if [ "$destination" = MetaFile ]; then
      args+=(--file "$work/libranza" --no-print)
    else
      args+=(--genprint PDF --file "$work/libranza.pdf")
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
    printf '%-12s %5d %-9s %5s %s %9s\n' "$number" "$rows" "$destination" "${pages:-?}" \
      "$(printf '%s\n' "${times[@]}" | summary)" "$peak_mb"
  done
done
