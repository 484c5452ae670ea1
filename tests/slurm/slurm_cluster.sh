# A single-node Slurm of the test's own, sourced by the Slurm test: munge (the running munged,
# or one of its own with its own key and socket), slurmctld and slurmd with a configuration,
# state, spool, log and pid files in a temporary folder and ports free on this machine. Every
# daemon it starts is stopped by its process id when the test's shell exits, also on failure.
#
#   cluster_start DIR CPUS    start it; clients find it through SLURM_CONF
#   cluster_wait JOB SECONDS  wait until no task of JOB is pending or running
#   cluster_stop              cancel what is still queued and stop the daemons (the EXIT trap)

cluster_dir=""
cluster_pids=()    # daemons started here, in the order they were started

cluster_log() { echo "[slurm] $*"; }

# True when the munged behind the given socket (default: the system's) encodes and decodes.
munge_answers() {
  munge -n "$@" 2>/dev/null | unmunge "$@" >/dev/null 2>&1
}

# A TCP port that nothing on this machine listens on or is connected from, below Linux's
# ephemeral range (so no outgoing connection takes it meanwhile).
free_port() {
  local used port f
  used=" $(for f in /proc/net/tcp /proc/net/tcp6; do
             [ -r "$f" ] && tail -n +2 "$f" | while read -r _ local _; do
               echo $((16#${local##*:})); done
           done | sort -un | tr '\n' ' ') $* "
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 12000))
    case "$used" in *" $port "*) continue ;; esac
    echo "$port"
    return 0
  done
  echo "no free port found" >&2
  return 1
}

# Waits until the command succeeds, at most the given number of seconds, while every daemon
# started so far still runs.
wait_until() {
  local seconds=$1 what=$2 deadline pid
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    for pid in "${cluster_pids[@]}"; do
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "[slurm] a daemon (pid $pid) stopped while waiting for $what" >&2
        return 1
      fi
    done
    if [ $SECONDS -ge $deadline ]; then
      echo "[slurm] timed out after ${seconds} s waiting for $what" >&2
      return 1
    fi
    sleep 0.2
  done
}

cluster_start() {
  local dir=$1 cpus=$2 socket="" authinfo="" ctld_port slurmd_port host start=$SECONDS
  cluster_dir=$dir
  # munged refuses a socket in a folder that not everyone may enter.
  chmod 711 "$dir"
  mkdir -p "$dir/state" "$dir/spool" "$dir/log" "$dir/run"

  if munge_answers; then
    cluster_log "munge: the munged already running on this machine"
  else
    mkdir -m 700 "$dir/munge-key"
    mkdir -m 755 "$dir/munge"
    socket=$dir/munge/munge.socket
    mungekey --create --keyfile="$dir/munge-key/munge.key"
    munged --foreground --socket="$socket" --key-file="$dir/munge-key/munge.key" \
           --pid-file="$dir/run/munged.pid" --seed-file="$dir/munge-key/munged.seed" \
           >"$dir/log/munged.log" 2>&1 &
    cluster_pids+=($!)
    wait_until 20 "munged" munge_answers --socket="$socket"
    authinfo="AuthInfo=socket=$socket"
    cluster_log "munge: munged started (pid ${cluster_pids[-1]}) with its own key and socket"
  fi

  ctld_port=$(free_port)
  slurmd_port=$(free_port "$ctld_port")
  host=$(hostname -s)
  cat >"$dir/slurm.conf" <<EOF
ClusterName=ringmech-test
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
$authinfo
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
# Start queued tasks as soon as CPUs free up (by default batch jobs may wait 3 s more).
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
# The node has the CPUs configured here whatever this machine has.
SlurmdParameters=config_overrides
ReturnToService=2
MailProg=/bin/true
MinJobAge=600
KillWait=2
NodeName=ringnode NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=sweep Nodes=ringnode Default=YES MaxTime=60 State=UP
EOF
  export SLURM_CONF=$dir/slurm.conf

  slurmctld -D -f "$SLURM_CONF" >"$dir/log/slurmctld.out" 2>&1 &
  cluster_pids+=($!)
  cluster_log "slurmctld started (pid $!), port $ctld_port"
  slurmd -D -N ringnode -f "$SLURM_CONF" >"$dir/log/slurmd.out" 2>&1 &
  cluster_pids+=($!)
  cluster_log "slurmd started (pid $!), port $slurmd_port, node ringnode with $cpus CPUs"
  wait_until 60 "node ringnode to be idle" node_idle
  cluster_log "node ringnode idle, $((SECONDS - start)) s after the start"
}

node_idle() {
  [ "$(sinfo -h -n ringnode -o %t 2>/dev/null)" = idle ]
}

job_gone() {  # true once no task of job $1 is pending, running or completing
  [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ]
}

cluster_wait() {
  wait_until "$2" "job $1 to leave the queue" job_gone "$1"
}

# Cancels every job still queued, waits briefly for their tasks to end, then stops the
# daemons started here (the last started first), each by its process id.
cluster_stop() {
  local i pid jobs
  if [ -n "${SLURM_CONF:-}" ] && [ ${#cluster_pids[@]} -gt 0 ]; then
    jobs=$(squeue -h -o %A 2>/dev/null | sort -u | tr '\n' ' ')
    if [ -n "${jobs// /}" ]; then
      cluster_log "cancelling jobs still queued: $jobs"
      scancel $jobs 2>/dev/null || true
      for _ in $(seq 50); do
        [ -z "$(squeue -h -o %A 2>/dev/null)" ] && break
        sleep 0.2
      done
    fi
  fi
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do
    pid=${cluster_pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
}

# The queue and the daemons' logs, for a failed run.
cluster_show_logs() {
  local f
  if [ -n "${SLURM_CONF:-}" ]; then
    echo "---- squeue --states=all"
    squeue --states=all 2>&1 || true
  fi
  for f in "$cluster_dir"/log/*; do
    [ -s "$f" ] || continue
    echo "---- $(basename "$f") (last 30 lines)"
    tail -n 30 "$f"
  done
}
