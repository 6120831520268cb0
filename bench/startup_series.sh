#!/usr/bin/env bash
# Start-up over a series of runs in one settings folder: File by the scanner's fourth button
# (one page to PDF through the local test device, no program running), RUNS times (default
# 30) in the same folder, as bench/scan_stages.py drives it on a private Xvfb. For each run:
# the time from the push to the main window shown (the stage log's "main window shown"), the
# event files left in the event folder and the size of the file-ID table; then, beside the
# first run's, what grew in the settings, data and event folders.
#   bench/startup_series.sh    (builds the release preset, JOBS=n at once; RUNS=n)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
runs=${RUNS:-30}

source "$here/bench/scan_session.sh"
source "$here/bench/measure.sh"
scan_session

# The test device alone: no backend probes a bus or the network.
mkdir -p "$work/sane"
echo test >"$work/sane/dll.conf"
root="$work/root"
driver() { python3 "$here/bench/scan_stages.py" "$build" "$root" "$DISPLAY" "$work/sane" "$@"; }
driver prepare test:0 5 plain

events="$root/tmp/wendrix-$(id -u)"
ids="$root/.local/share/wendrix/FileIDs"
snapshot() { (cd "$root" && find .config .local tmp -type f -printf '%s %p\n' 2>/dev/null | sort -k2); }
printf '%4s %10s %8s %10s\n' run "window ms" events "FileIDs B"
: >"$work/first"
for run in $(seq "$runs"); do
  shown=$(driver file test:0 | awk -F'\t' '$1 == "main window shown" {print $2}')
  count=$(find "$events" -maxdepth 1 -name 'KVQR.*.plist' 2>/dev/null | wc -l)
  printf '%4d %10s %8d %10d\n' "$run" "${shown:-?}" "$count" "$(stat -c %s "$ids" 2>/dev/null || echo 0)"
  echo "$shown" >>"$work/windows"
  if [ "$run" = 1 ]; then snapshot >"$work/first"; fi
done
half=$(((runs + 1) / 2))
echo "median time to the main window: first $half runs $(head -n "$half" "$work/windows" | median) ms," \
  "last $half runs $(tail -n "$half" "$work/windows" | median) ms"
echo "files that grew or came since the first run (bytes then, now):"
join -1 2 -2 2 -a 2 -e 0 -o '0,1.1,2.1' "$work/first" <(snapshot) | awk '$3 > $2 {print "  " $1, $2, $3}' | head -40
