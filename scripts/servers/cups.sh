#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests.
#   cups.sh start <statedir>   starts cupsd on a Unix socket under <statedir>/cups and prints
#                              the export lines the tests read
#   cups.sh stop <statedir>    stops it
# Two raw queues print through a test backend that stores each job's data and options in the
# job folder (job-<id>.data, job-<id>.options): "voska-test" works and is the default
# destination, "voska-stopped" is stopped.
set -euo pipefail

action=${1:?usage: cups.sh start|stop <statedir>}
state=${2:?usage: cups.sh start|stop <statedir>}
root=$state/cups
socket=$root/cups.sock
queue=voska-test
stopped_queue=voska-stopped

start() {
  rm -rf "$root"
  mkdir -p "$root"/{conf/ppd,conf/ssl,bin/backend,spool/tmp,cache,state,log,jobs}
  chmod 755 "$root" "$root"/conf "$root"/bin "$root"/bin/backend
  chmod 710 "$root"/spool
  chmod 1777 "$root"/spool/tmp "$root"/jobs  # the backend runs as the unprivileged cups user

  for dir in filter daemon cgi-bin notifier monitor driver; do
    [ -e /usr/lib/cups/$dir ] && ln -s /usr/lib/cups/$dir "$root"/bin/$dir
  done

  cat >"$root"/bin/backend/voskatest <<'BACKEND'
#!/bin/sh
# Test backend: stores the job's data and options in the folder of its device URI.
if [ $# -eq 0 ]; then
  echo 'direct voskatest "Unknown" "voska test backend"'
  exit 0
fi
umask 022
dir=${DEVICE_URI#voskatest:}
tmp=$dir/.job-$1
if [ -n "${6:-}" ]; then cat "$6" >"$tmp.data"; else cat >"$tmp.data"; fi
printf 'job=%s\nuser=%s\ntitle=%s\ncopies=%s\noptions=%s\n' "$1" "$2" "$3" "$4" "$5" >"$tmp.options"
mv "$tmp.data" "$dir/job-$1.data"
mv "$tmp.options" "$dir/job-$1.options"
exit 0
BACKEND
  chmod 755 "$root"/bin/backend/voskatest

  cat >"$root"/conf/cups-files.conf <<CONF
ServerRoot $root/conf
ServerBin $root/bin
DataDir /usr/share/cups
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
FileDevice No
Sandboxing Relaxed
SystemGroup root
CONF
  cat >"$root"/conf/cupsd.conf <<CONF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
  chmod 644 "$root"/conf/cupsd.conf "$root"/conf/cups-files.conf

  setsid /usr/sbin/cupsd -f -c "$root"/conf/cupsd.conf -s "$root"/conf/cups-files.conf \
    >"$root"/log/cupsd.out 2>&1 </dev/null &
  echo $! >"$root"/cupsd.started
  for _ in $(seq 1 100); do
    if lpstat -h "$socket" -r 2>/dev/null | grep -q 'is running'; then break; fi
    sleep 0.1
  done
  if ! lpstat -h "$socket" -r 2>/dev/null | grep -q 'is running'; then
    echo "cups.sh: cupsd did not start; see $root/log" >&2
    cat "$root"/log/cupsd.out "$root"/log/error_log >&2 2>/dev/null || true
    exit 1
  fi

  # Raw queues: the backend gets the PDF exactly as the program sent it.
  lpadmin -h "$socket" -p "$queue" -v "voskatest:$root/jobs" -E 2>/dev/null
  lpadmin -h "$socket" -p "$stopped_queue" -v "voskatest:$root/jobs" -E 2>/dev/null
  cupsdisable -h "$socket" "$stopped_queue"
  lpadmin -h "$socket" -d "$queue"

  echo "export CUPS_SERVER=$socket"
  echo "export VOSKA_CUPS_QUEUE=$queue"
  echo "export VOSKA_CUPS_STOPPED_QUEUE=$stopped_queue"
  echo "export VOSKA_CUPS_JOBS=$root/jobs"
}

stop() {
  [ -f "$root"/cupsd.started ] || return 0
  pid=$(cat "$root"/cupsd.started)
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$root"/cupsd.started
}

case $action in
  start) start ;;
  stop) stop ;;
  *) echo "usage: cups.sh start|stop <statedir>" >&2; exit 64 ;;
esac
