#!/usr/bin/env bash
# How long a quit takes in the middle of a slow page: the release executable on a private Xvfb,
# a File run by the scanner's fourth button from the SANE test device slowed by its read delay,
# then SIGTERM, SIGINT or a click on the main window's close box three seconds into the page.
# Prints, for each, the median time from the request to the end of the process, and the
# processor time it spent meanwhile (as last seen in /proc), over the runs.
#   bench/quit_during_scan.sh   (builds the release preset; RUNS=n)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
cmake --preset release >/dev/null
cmake --build --preset release -j 3 --target wendrix wendrix-button wx_sane_twain wx_app_resources >/dev/null
bin=$PWD/build/release/bin
work=$(mktemp -d)
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

one_quit() {  # how: TERM, INT or closebox; prints "seconds cpu-seconds"
  local root=$work/root
  rm -rf "$root"
  mkdir -p "$root/.config/wendrix/sane" "$root/sane.d"
  : >"$root/sane.d/dll.conf"
  echo 'test:0=Dremlo Model A' >"$root/.config/wendrix/sane/sources.conf"
  printf 'number_of_devices 1\nread-delay true\nread-delay-duration 200000\n' >"$root/.config/wendrix/sane/test.conf"
  local env=(env -i PATH="$PATH" DISPLAY="$display" WENDRIX_ROOT="$root" WX_LANGUAGE=E SANE_CONFIG_DIR="$root/sane.d")
  # Started in a session of its own, SIGINT back at its default: a background job of a shell
  # without job control starts with SIGINT ignored, and the program keeps a signal ignored.
  setsid env --default-signal=INT "${env[@]:1}" "$bin/wendrix" >"$work/log" 2>&1 &
  local pid=$!
  sleep 4
  "${env[@]}" "$bin/wendrix-button" --device 'Dremlo Model A' --button 4
  sleep 2
  DISPLAY=$display xdotool key Return   # the notice a File run by a button shows first
  sleep 3
  local start end cpu0
  cpu0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  start=$(date +%s%N)
  case $1 in
    closebox) DISPLAY=$display xdotool mousemove 25 14 click 1 ;;
    *) kill -"$1" "$pid" ;;
  esac
  local cpu=$cpu0
  while kill -0 "$pid" 2>/dev/null; do
    cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$cpu")
    sleep 0.02
  done
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(( (cpu - cpu0) * 1000 / $(getconf CLK_TCK) ))"
}

for how in TERM INT closebox; do
  walls=() cpus=()
  for _ in $(seq "$runs"); do
    read -r wall cpu < <(one_quit "$how")
    walls+=("$wall")
    cpus+=("$cpu")
  done
  median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
  echo "$how: median $(median "${walls[@]}") ms to the end, $(median "${cpus[@]}") ms of processor time meanwhile (over $runs runs)"
done
