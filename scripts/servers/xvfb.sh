#!/usr/bin/env bash
# A virtual X display for the desktop window tests.
#   xvfb.sh start STATEDIR   starts Xvfb on a free display number, prints "export DISPLAY=:N"
#   xvfb.sh stop STATEDIR    ends the Xvfb started with that STATEDIR
set -euo pipefail
cmd=${1:?usage: xvfb.sh start|stop STATEDIR}
state=${2:?usage: xvfb.sh start|stop STATEDIR}
pidfile=$state/xvfb.pid

case $cmd in
  start)
    mkdir -p "$state"
    numberfile=$state/xvfb.display
    : >"$numberfile"
    # -displayfd makes Xvfb choose a free display number and write it to that descriptor.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberfile" \
      >"$state/xvfb.log" 2>&1 </dev/null &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
      if [ -s "$numberfile" ] && grep -q '^[0-9]' "$numberfile"; then
        echo "export DISPLAY=:$(head -n1 "$numberfile" | tr -d '[:space:]')"
        exit 0
      fi
      if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then break; fi
      sleep 0.1
    done
    echo "xvfb.sh: Xvfb did not start; see $state/xvfb.log" >&2
    exit 1
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      pid=$(cat "$pidfile")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$pidfile"
    fi
    ;;
  *)
    echo "usage: xvfb.sh start|stop STATEDIR" >&2
    exit 64
    ;;
esac
