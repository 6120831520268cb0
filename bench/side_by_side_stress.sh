#!/usr/bin/env bash
# RUNS runs of the program side by side (default 6), each in a home of its own from the
# factory settings `prefs-dump --factory` writes, each a File run of two pages started and
# finished by the scanner's buttons, with LOAD busy loops beside them (default 6), ROUNDS times
# (default 3): every run's PDF must hold both its pages, no alert may show, and nothing may be
# written into the program's tree. Ends with the count of failed rounds, and status 1 when
# there was one.
#   bench/side_by_side_stress.sh   (builds the release preset; RUNS=n, LOAD=n, ROUNDS=n)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
runs=${RUNS:-6}
load=${LOAD:-6}
rounds=${ROUNDS:-3}

source "$here/bench/scan_session.sh"
scan_session pdfinfo
mkdir -p "$work/sane"
echo test >"$work/sane/dll.conf"

busy=()
trap 'kill "${busy[@]}" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq "$load"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

failed=0
for round in $(seq "$rounds"); do
  rm -rf "$work/round"
  mkdir -p "$work/round"
  if python3 "$here/bench/side_by_side.py" "$build" "$work/round" "$work/sane" "$runs"; then
    echo "round $round: every page in its PDF (load $(cut -d' ' -f1 /proc/loadavg))"
  else
    failed=$((failed + 1))
    echo "round $round: FAILED (load $(cut -d' ' -f1 /proc/loadavg))"
  fi
done
echo "$failed of $rounds rounds failed"
[ "$failed" -eq 0 ]
