#!/usr/bin/env bash
# File by the scanner's fourth button from start to quit, RUNS times (default 100), with every
# core kept busy by LOAD busy loops (default 4 a core): each push starts the program, which
# writes its one-page PDF from the SANE test device (straightened and read, as the factory
# setting has it), and then ends on SIGTERM within ten seconds. A run that does not (no PDF
# after two minutes, or no end) is a failure, told with the program's threads' stacks; the
# script ends with the count of failures, and status 1 when there was one.
#   bench/file_push_stress.sh   (builds the release preset; RUNS=n, LOAD=n)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
runs=${RUNS:-100}
load=${LOAD:-4}

source "$here/bench/scan_session.sh"
scan_session gdb
mkdir -p "$work/sane"
echo test >"$work/sane/dll.conf"
root="$work/root"
python3 "$here/bench/push_stress.py" "$build" "$root" "$DISPLAY" "$work/sane" prepare

busy=()
trap 'kill "${busy[@]}" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq $(( $(nproc) * load ))); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

failed=0
for run in $(seq "$runs"); do
  if out=$(python3 "$here/bench/push_stress.py" "$build" "$root" "$DISPLAY" "$work/sane"); then
    echo "run $run: $out (load $(cut -d' ' -f1 /proc/loadavg))"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED"
    echo "$out"
  fi
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ]
