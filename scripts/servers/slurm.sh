#!/usr/bin/env bash
# A one-node Slurm cluster for the tests of batches run as job arrays.
#   slurm.sh start STATEDIR   starts munged (its own key and socket), slurmctld and slurmd on
#                             127.0.0.1 only, on free ports of their own, and prints
#                             "export VOSKA_TEST_SLURM_CONF=..." (the slurm.conf the clients
#                             read through SLURM_CONF)
#   slurm.sh stop STATEDIR    cancels its jobs and stops the daemons it started, by their PIDs
# Jobs run as the user who submits them (root here: slurmd must be root to start steps as any
# user). Processes are tracked by process group and no task or accounting plugin is used: the
# cgroup plugins fail silently in containers, where a step aborts while its job reports
# COMPLETED.
set -euo pipefail
cmd=${1:?usage: slurm.sh start|stop STATEDIR}
state=${2:?usage: slurm.sh start|stop STATEDIR}
root=$state/slurm
node=voska
partition=pruebas

# slurmd's step sockets (SPOOL/NODE_JOB.STEP) and munge's socket must fit the 108 bytes of a
# Unix socket name: when STATEDIR is long, they live in a short folder of /tmp instead.
sockets_folder() {
  if [ -f "$root/sockets" ]; then cat "$root/sockets"; return; fi
  local folder=$root/s
  if [ ${#folder} -gt 60 ]; then folder=$(mktemp -d /tmp/vslurm.XXXXXX); else mkdir -p "$folder"; fi
  chmod 755 "$folder"
  echo "$folder" >"$root/sockets"
  echo "$folder"
}

# Two TCP ports free on loopback now (the kernel chooses them).
free_ports() {
  python3 -c '
import socket
held = []
for _ in range(2):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))'
}

started() {
  local name=$1
  [ -f "$root/$name.pid" ] && kill -0 "$(cat "$root/$name.pid")" 2>/dev/null
}

fail() {
  echo "slurm.sh: $1; see $root/log" >&2
  tail -n 20 "$root"/log/*.log >&2 2>/dev/null || true
  stop
  exit 1
}

start() {
  for program in munged slurmctld slurmd sbatch; do
    command -v "$program" >/dev/null || { echo "slurm.sh: $program not found (packages munge slurmctld slurmd slurm-client)" >&2; exit 1; }
  done
  rm -rf "$root"
  mkdir -p "$root"/{munge,log,ctld,spool}
  chmod 700 "$root"/munge
  chmod 755 "$root" "$root"/ctld "$root"/spool
  local sockets
  sockets=$(sockets_folder)
  mkdir -p "$sockets"/munge "$sockets"/spool
  chmod 755 "$sockets"/munge "$sockets"/spool
  local munge_socket=$sockets/munge/munge.sock

  # A key of this cluster only.
  head -c 1024 /dev/urandom >"$root"/munge/munge.key
  chmod 400 "$root"/munge/munge.key
  # Threads enough for every daemon and step of a busy test machine: with munged's two, its
  # answers time out under load and slurmd stalls its messages.
  setsid munged -F --num-threads=10 --key-file="$root"/munge/munge.key --socket="$munge_socket" \
    --pid-file="$root"/munge/munged.pid --seed-file="$root"/munge/munged.seed \
    --log-file="$root"/log/munged.log </dev/null >>"$root"/log/munged.log 2>&1 &
  echo $! >"$root"/munged.pid
  for _ in $(seq 100); do [ -S "$munge_socket" ] && break; sleep 0.1; done
  [ -S "$munge_socket" ] || fail "munged did not start"

  local ports ctld_port node_port cpus memory
  read -r ctld_port node_port <<<"$(free_ports)"
  cpus=$(nproc)
  memory=$(( $(awk '/^MemTotal/ {print $2}' /proc/meminfo) / 1024 / 2 ))
  : >"$root"/plugstack.conf
  cat >"$root"/slurm.conf <<CONF
ClusterName=voska
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$munge_socket
StateSaveLocation=$root/ctld
SlurmdSpoolDir=$sockets/spool
SlurmctldPidFile=$root/ctld/slurmctld.pid
SlurmdPidFile=$root/spool/slurmd.pid
SlurmctldLogFile=$root/log/slurmctld.log
SlurmdLogFile=$root/log/slurmd.log
PlugStackConfig=$root/plugstack.conf
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MailProg=/bin/true
SlurmdTimeout=60
MessageTimeout=30
InactiveLimit=0
KillWait=5
MinJobAge=600
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=$node CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=$partition Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$root/slurm.conf

  setsid slurmctld -D -c -f "$SLURM_CONF" </dev/null >"$root"/log/slurmctld.out 2>&1 &
  echo $! >"$root"/slurmctld.pid
  setsid slurmd -D -N "$node" -f "$SLURM_CONF" </dev/null >"$root"/log/slurmd.out 2>&1 &
  echo $! >"$root"/slurmd.pid

  local ready=
  for _ in $(seq 300); do
    started slurmctld || fail "slurmctld ended"
    started slurmd || fail "slurmd ended"
    if [ "$(sinfo -h -n "$node" -o %T 2>/dev/null)" = idle ]; then ready=1; break; fi
    sleep 0.1
  done
  [ -n "$ready" ] || fail "the node did not become idle"
  echo "export VOSKA_TEST_SLURM_CONF=$SLURM_CONF"
  echo "export VOSKA_TEST_SLURM_PARTITION=$partition"
}

stop_daemon() {
  local name=$1 pid
  [ -f "$root/$name.pid" ] || return 0
  pid=$(cat "$root/$name.pid")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$root/$name.pid"
}

stop() {
  [ -d "$root" ] || return 0
  # Jobs still running end with their steps before the daemons that watch them.
  if started slurmctld; then
    SLURM_CONF=$root/slurm.conf scancel --full --quiet --partition="$partition" 2>/dev/null || true
    for _ in $(seq 100); do
      [ -z "$(SLURM_CONF=$root/slurm.conf squeue -h -p "$partition" 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  stop_daemon slurmd
  stop_daemon slurmctld
  stop_daemon munged
  if [ -f "$root/sockets" ]; then
    local sockets
    sockets=$(cat "$root/sockets")
    case $sockets in /tmp/vslurm.*) rm -rf "$sockets" ;; esac
    rm -f "$root/sockets"
  fi
}

case $cmd in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: slurm.sh start|stop STATEDIR" >&2
    exit 64
    ;;
esac
