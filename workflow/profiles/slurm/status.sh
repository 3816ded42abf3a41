#!/usr/bin/env bash
# Snakemake's cluster-status command for SLURM: prints running, success or failed for
# the job id given. A job killed by its time or memory limit, cancelled or lost with
# its node is failed, so that Snakemake retries it or stops instead of waiting forever.
#
#   status.sh JOBID
set -u
id=${1%%;*}   # sbatch --parsable on a federation prints ID;CLUSTER
# Ctrl-C or a TERM to the workflow's process group reaches this script too; Snakemake 7
# stops with a Python error when its status command dies by a signal, and then leaves
# the jobs running. Answer instead: the job is still running, as far as we know.
trap 'echo running; exit 0' INT TERM

# The state word of a SLURM state ("CANCELLED by 1000" -> CANCELLED).
state= queue_error=
for try in 1 2 3; do
  # Accounting first: it keeps finished jobs; the allocation's line (-X) carries the
  # state of the whole job.
  state=$(sacct -j "$id" -X -n -P -o State 2> /dev/null | head -n 1)
  state=${state%% *}
  if [ -z "$state" ]; then
    # A state is one word; squeue's errors are sentences.
    queue=$(squeue -h -j "$id" -o %T 2>&1 | head -n 1)
    case $queue in *" "* | "") queue_error=$queue ;; *) state=$queue ;; esac
  fi
  [ -n "$state" ] || [ "$try" = 3 ] && break
  sleep 2
done

case $state in
  COMPLETED)
    echo success ;;
  PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | REQUEUED | REQUEUE_HOLD | \
  REQUEUE_FED | RESIZING | SIGNALING | STAGE_OUT | STOPPED)
    echo running ;;
  "")
    if [[ $queue_error == *"Invalid job id"* ]]; then
      # Neither accounting nor the queue knows the job: it will never report.
      echo "SLURM knows no job $id" >&2
      echo failed
    else
      # SLURM did not answer (a controller restart): ask again at the next check
      # rather than run the job twice.
      echo "SLURM gave no state for job $id: ${queue_error:-no answer}" >&2
      echo running
    fi ;;
  *)
    # FAILED, TIMEOUT, OUT_OF_MEMORY, CANCELLED, NODE_FAIL, BOOT_FAIL, DEADLINE,
    # PREEMPTED, REVOKED, SPECIAL_EXIT
    echo "SLURM job $id ended $state" >&2
    echo failed ;;
esac
