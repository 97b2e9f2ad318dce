#!/usr/bin/env bash
# Load on `voska serve`: a database of the sample company and LOANS generated loans (1,000 by
# default), the service on loopback with one worker per core, and wrk with CONNECTIONS (64)
# connections for SECONDS (30) each over random loans, through the API with a staff token:
#   1. the form as PDF (.../libranza.pdf);
#   2. the schedule as JSON (.../cuotas);
# each with its requests per second, p50 and p99 latency and its errors (a connection error, a
# time-out or any answer but 200); the service's peak memory (VmHWM) after the first minute of
# load and, with --long, after ten minutes of it (the same two loads, alternated); beside them
# `voska print-all`'s forms per second on the same database, machine and cores, and the ratio of
# the service's PDFs to it (target 0.8); and an employee's token asking for every generated loan
# (none is the employee's): every answer must be a refusal (403) with no byte of a loan.
#   bench/serve_bench.sh [--long] [VOSKA]   VOSKA defaults to build/voska
# WORKERS (default: the processors, at most 32) is the service's --workers and print-all's
# --jobs. For a fair comparison give the service and print-all the same processors and wrk
# others: SERVER_CPUS and CLIENT_CPUS are taskset lists (e.g. SERVER_CPUS=0-11 CLIENT_CPUS=12-14
# WORKERS=12); unset, each runs wherever the system puts it, wrk beside the service.
# Not a test: it prints figures. It exits 1 when an answer is not what it must be (a load's
# errors, a refusal that is not one).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
long=false
if [ "${1:-}" = --long ]; then long=true; shift; fi
build=$(dirname "$(realpath "${1:-$top/build/voska}")")
voska=$build/voska
make_db=$build/testing/make_loans_database
loans=${LOANS:-1000}
connections=${CONNECTIONS:-64}
seconds=${SECONDS_PER_LOAD:-30}
# Room in the service's queue for every connection: a request the queue cannot take is answered
# 503 at once, which would measure the refusals instead of the forms.
queue=${QUEUE:-$((2 * connections))}
cores=${WORKERS:-$(nproc)}
if [ "$cores" -gt 32 ]; then cores=32; fi
server_pin=()
client_pin=()
if [ -n "${SERVER_CPUS:-}" ]; then server_pin=(taskset -c "$SERVER_CPUS"); fi
if [ -n "${CLIENT_CPUS:-}" ]; then client_pin=(taskset -c "$CLIENT_CPUS"); fi
for program in "$voska" "$make_db"; do
  [ -x "$program" ] || { echo "serve_bench.sh: $program is not built (scripts/build)" >&2; exit 1; }
done
for tool in wrk curl sqlite3; do
  command -v "$tool" >/dev/null || { echo "serve_bench.sh: $tool is missing (scripts/bootstrap)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/voska-serve-bench.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then kill -KILL "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
"$make_db" payroll.db "$loans"
# The generated loans alone: the sample company's own include two that stop at a lookup.
sqlite3 payroll.db "SELECT EMPLEADO || ',' || N_PRESTAMO FROM MSP WHERE EMPLEADO LIKE 'G%' ORDER BY 1" >all.csv
[ "$(wc -l <all.csv)" -eq "$loans" ] || { echo "serve_bench.sh: expected $loans loans" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1735732800

# Two accounts: payroll staff, and an employee of the sample company, whose loans are none of
# the generated ones.
password=$(head -c 18 /dev/urandom | base64)
"$voska" users add banco --role nomina --users usuarios --password-stdin <<<"$password" >>users.log 2>&1
"$voska" users add empleado --role empleado --employee 1001 --users usuarios --password-stdin <<<"$password" >>users.log 2>&1
staff_token=$("$voska" users token banco --users usuarios 2>>users.log)
employee_token=$("$voska" users token empleado --users usuarios 2>>users.log)

"${server_pin[@]}" "$voska" serve --db payroll.db --listen 127.0.0.1:0 --workers "$cores" --queue "$queue" --users usuarios \
  --audit auditoria.jsonl \
  >serve.out 2>serve.err &
server=$!
for _ in $(seq 1 200); do
  grep -q '^Sirviendo en http' serve.out 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat serve.err >&2; exit 1; }
  sleep 0.05
done
base=$(sed -n 's|^Sirviendo en \(http://[^/]*\)/.*|\1|p' serve.out | head -n 1)
[ -n "$base" ] || { echo "serve_bench.sh: the service named no address" >&2; cat serve.err >&2; exit 1; }

# wrk's script: each request a random loan of the list; the answers that are not 200 counted
# per thread and added up at the end with the latency percentiles, as one line of figures.
cat >load.lua <<'LUA'
local loans, suffix, token = {}, os.getenv("VOSKA_BENCH_SUFFIX"), os.getenv("VOSKA_BENCH_TOKEN")
for line in io.lines("all.csv") do
  local employee, loan = line:match("([^,]+),(.+)")
  loans[#loans + 1] = "/api/v1/prestamos/" .. employee .. "/" .. loan .. "/" .. suffix
end
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16)); bad = 0; busy = 0 end
function request()
  return wrk.format("GET", loans[math.random(#loans)], { ["Authorization"] = "Bearer " .. token })
end
function response(status, headers, body)
  if status == 503 then busy = busy + 1 elseif status ~= 200 then bad = bad + 1 end
end
function done(summary, latency, requests)
  local not_ok, busy_ones = 0, 0
  for _, thread in ipairs(threads) do
    not_ok = not_ok + thread:get("bad")
    busy_ones = busy_ones + thread:get("busy")
  end
  local e = summary.errors
  io.write(string.format("FIGURES %.1f %.1f %.1f %d %d %d\n", summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    e.connect + e.read + e.write + e.timeout + not_ok + busy_ones, busy_ones, summary.requests))
end
LUA

peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$server/status"; }
failed=0
load() {  # load NAME SUFFIX: one run of wrk; prints its line of the table
  local figures
  figures=$(VOSKA_BENCH_SUFFIX=$2 VOSKA_BENCH_TOKEN=$staff_token \
    "${client_pin[@]}" wrk -t 2 -c "$connections" -d "${seconds}s" --timeout 30s -s load.lua "$base" | sed -n 's/^FIGURES //p')
  read -r rate p50 p99 errors busy requests <<<"$figures"
  printf '%-24s %10s %10s %10s %8s %8s %10s\n' "$1" "$rate" "$p50" "$p99" "$errors" "$busy" "$requests"
  if [ "$errors" != 0 ]; then failed=1; fi
  last_rate=$rate
}

printf 'voska serve, %d loans, %d workers, queue %d, %d connections, %d s a load, service on processors %s, wrk on %s\n' \
  "$loans" "$cores" "$queue" "$connections" "$seconds" "${SERVER_CPUS:-any}" "${CLIENT_CPUS:-any}"
printf '%-24s %10s %10s %10s %8s %8s %10s\n' "load" "req/s" "p50 ms" "p99 ms" "errors" "of: 503" "requests"
start=$(date +%s)
load "PDF (libranza.pdf)" libranza.pdf
pdf_rate=$last_rate
load "JSON (cuotas)" cuotas
minute_mb=$(peak_mb)
ten_mb=
if $long; then
  while [ $(( $(date +%s) - start )) -lt 600 ]; do
    load "PDF (libranza.pdf)" libranza.pdf
    load "JSON (cuotas)" cuotas
  done
  ten_mb=$(peak_mb)
fi
printf 'peak memory of the service: %s MB after %d s of load' "$minute_mb" $((2 * seconds))
if [ -n "$ten_mb" ]; then printf ', %s MB after %d s' "$ten_mb" $(( $(date +%s) - start )); fi
printf '\n'

# The employee asks for every generated loan's schedule, form and sheet: 3 x LOANS requests in
# one curl, each answer's status and body kept.
mkdir refusals
i=0
while IFS=, read -r employee number; do
  for suffix in cuotas libranza.pdf TRMB.xlsx; do
    i=$((i + 1))
    printf 'url = "%s/api/v1/prestamos/%s/%s/%s"\noutput = "refusals/%d"\n' "$base" "$employee" "$number" "$suffix" "$i"
  done
done <all.csv >refusals.cfg
curl -s -H "Authorization: Bearer $employee_token" -w '%{http_code}\n' -K refusals.cfg >refusals.codes
refused=$(grep -c '^403$' refusals.codes || true)
# No body is a form, a sheet or a schedule, nor names a loan or an employee of the list.
cut -d, -f2 all.csv | sort -u >numbers.txt
cut -d, -f1 all.csv | sort -u >employees.txt
leaked=0
for body in refusals/*; do
  if head -c 4 "$body" | grep -aq -e '%PDF' -e 'PK' || grep -aqF -f numbers.txt -f employees.txt "$body" ||
     grep -aq '"cuotas"' "$body"; then
    leaked=$((leaked + 1))
  fi
done
printf 'employee asking for %d other loans'"'"' answers: %d refused (403), %d carried loan data\n' \
  "$((3 * loans))" "$refused" "$leaked"
if [ "$refused" != $((3 * loans)) ] || [ "$leaked" != 0 ]; then failed=1; fi

# SIGTERM drains the service: it must end by itself, within a minute.
kill -TERM "$server"
for _ in $(seq 1 600); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$server" 2>/dev/null; then
  echo "the service did not end within 60 s of SIGTERM: stopped with SIGKILL" >&2
  kill -KILL "$server"
  failed=1
fi
wait "$server" 2>/dev/null || true
server=

# print-all on the same database, machine and cores, for the comparison.
batch_start=$(date +%s%N)
"${server_pin[@]}" "$voska" print-all --db payroll.db --out out --loans all.csv --jobs "$cores" --quiet
batch_ns=$(( $(date +%s%N) - batch_start ))
awk -v n="$loans" -v ns="$batch_ns" -v c="$cores" -v pdf="$pdf_rate" 'BEGIN {
  batch = n / (ns / 1e9)
  printf "print-all --jobs %d: %.1f forms/s (PDF and spreadsheet); the service'"'"'s PDFs: %.2f of it (target 0.8)\n", c, batch, pdf / batch }'
exit $failed
