#!/usr/bin/env bash
# Scores a folder in three parts as a Slurm job array on a one-node cluster
# started here (munge and Slurm on the loopback address only, configured in a
# temporary folder), merges the parts' journals and compares the result with
# one local run of the whole folder. When Slurm cannot start here, says
# exactly why and runs the same three parts with GNU parallel instead.
#   shards-on-slurm.sh PLATEBENCH_EVAL ENGINE
set -euo pipefail
eval_program="$1"
engine="$2"
work="$(mktemp -d /tmp/shards-on-slurm-XXXXXX)"
pids=()

stop_daemons() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_daemons EXIT INT TERM

# The folder: slow images the scripted engine answers in 20 ms, and some
# with labels.
folder="$work/images"
mkdir -p "$folder"
for i in $(seq 0 11); do echo x > "$folder/slow-$i.jpg"; done
for name in 京A12345.jpg two.jpg 粤B12345.jpg; do echo x > "$folder/$name"; done
printf 'file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\ntwo.jpg\t鲁E22222\tblue\t200\t10\t300\t40\t0\n' \
  > "$folder/labels.tsv"

"$eval_program" --engine "$engine" --name scripted --jobs 1 --csv "$work/local.csv" "$folder" \
  > /dev/null

# One part: the command each array task runs.
cat > "$work/part.sh" <<PART
#!/usr/bin/env bash
set -eu
"$eval_program" --engine "$engine" --name scripted --jobs 1 --shard "\$1/3" \\
  --journal "$work/part-\$1.jsonl" "$folder" > /dev/null
PART
chmod +x "$work/part.sh"

# Why Slurm cannot run here, or nothing once its node is up.
start_slurm() {
  for program in munged slurmctld slurmd sbatch sinfo hostname; do
    command -v "$program" > /dev/null || { echo "$program is not installed"; return; }
  done
  mkdir -p "$work/munge" "$work/slurm/state" "$work/slurm/spool"
  chmod 700 "$work/munge"
  dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
  chmod 400 "$work/munge/munge.key"
  munged --force --key-file="$work/munge/munge.key" --socket="$work/munge/socket" \
    --pid-file="$work/munge/pid" --log-file="$work/munge/log" --seed-file="$work/munge/seed" \
    > "$work/munge/stderr" 2>&1 || { echo "munged did not start: $(cat "$work/munge/stderr")"; return; }
  pids+=("$(cat "$work/munge/pid")")

  local port
  port=$((20000 + RANDOM % 20000))
  cat > "$work/slurm/slurm.conf" <<CONF
ClusterName=platebench
SlurmctldHost=$(hostname -s)(127.0.0.1)
MailProg=/bin/true
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/slurm/slurmctld.log
SlurmdLogFile=$work/slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=pbnode NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=pb Nodes=pbnode Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$work/slurm/slurm.conf"
  slurmctld -D -i > "$work/slurm/slurmctld.out" 2>&1 &
  pids+=("$!")
  slurmd -D -N pbnode > "$work/slurm/slurmd.out" 2>&1 &
  pids+=("$!")
  for _ in $(seq 150); do
    if [ "$(sinfo -h -N -o %t 2> /dev/null)" = "idle" ]; then return; fi
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2> /dev/null || {
        echo "a Slurm daemon ended at start-up:"
        tail -n 5 "$work/slurm/slurmctld.log" "$work/slurm/slurmd.log" "$work/slurm/"*.out 2> /dev/null
        return
      }
    done
    sleep 0.2
  done
  echo "the Slurm node did not come up within 30 s (state: $(sinfo -h -N -o %t 2>&1)):"
  tail -n 5 "$work/slurm/slurmctld.log" "$work/slurm/slurmd.log" 2> /dev/null
}

# Not in a subshell: the daemons' process ids stay this shell's to stop.
start_slurm > "$work/why" 2>&1 < /dev/null || true
why="$(cat "$work/why")"
if [ -z "$why" ]; then
  export SLURM_CONF="$work/slurm/slurm.conf"
  echo "Slurm is up; submitting a 3-part job array"
  if ! timeout 90 sbatch --wait --array=0-2 --output="$work/part-%a.out" \
       --wrap "$work/part.sh \$SLURM_ARRAY_TASK_ID"; then
    why="the job array did not complete: $(cat "$work"/part-*.out 2> /dev/null)
$(tail -n 5 "$work/slurm/slurmd.log" 2> /dev/null)"
    scancel --user="$(id -un)" 2> /dev/null || true
    sleep 1
    rm -f "$work"/part-*.jsonl
  fi
fi
if [ -n "$why" ]; then
  echo "Slurm cannot run here: $why"
  echo "running the 3 parts with GNU parallel instead"
  command -v parallel > /dev/null || { echo "GNU parallel is not installed either"; exit 1; }
  parallel --will-cite -j 3 "$work/part.sh" ::: 0 1 2
fi

"$eval_program" merge "$work"/part-{0,1,2}.jsonl --csv "$work/merged.csv" > /dev/null
# The same rows but for the times and which calls were cold (columns 9, 10).
strip() { cut -d, -f1-8,11- "$1"; }
if ! diff <(strip "$work/local.csv") <(strip "$work/merged.csv"); then
  echo "the merged parts differ from the local run"
  exit 1
fi
echo "the merged parts equal the local run: $(($(wc -l < "$work/merged.csv") - 1)) rows"
