# Sourced by scripts/test and .ci/run: how many jobs they run, and each phase with its time.

# Builds and rows wait much (on the disk, on X servers, on the programs they drive), and on a
# machine busy with other work more jobs than cores take a fairer share of it.
WX_JOBS=$((2 * $(nproc)))

# Runs a phase of the run, then tells how long it took (on the standard error, which the
# phase's own output may be kept from), so the log shows where the time went.
timed() {
  local phase=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "-- $phase took $((SECONDS - start)) s" >&2
  return "$status"
}
