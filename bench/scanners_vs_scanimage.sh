#!/usr/bin/env bash
# The cost of the machine's whole SANE configuration (Debian's dll.conf and dll.d) with no
# network, on the release executable:
#  - start-up to the main window's first draw (WENDRIX_QUIT_AFTER_DRAW, headless), against
#    the same start with an empty dll.conf (the bridge's test device alone);
#  - a scanner-button File scan of one page to PDF (300 dpi colour, the test device's 200 mm
#    square; the PDF options that read, straighten or turn the page off, as img2pdf does none
#    of that), from the push of button 4 with no program running to the written file, the
#    next-page prompt answered by button 7; against `scanimage -L` followed by
#    `scanimage -d test:0 ... --format=jpeg | img2pdf` of the same page in one shell.
# Medians of interleaved runs, and their ratios. As root the programs run without a network
# (a network namespace of their own, loopback alone; the private X server stays outside, as
# X servers in other namespaces could take the same display); otherwise on the machine's.
#   bench/scanners_vs_scanimage.sh   (builds the release preset; RUNS=n, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
offline=()
if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then offline=(unshare -n); fi
runs=${RUNS:-5}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" \
  --target wendrix wendrix-button wx_sane_twain wendrix-sane-search wx_app_resources pageprefs >/dev/null
bin=$PWD/build/release/bin
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source bench/measure.sh

[ ${#offline[@]} -gt 0 ] && echo "no network: a namespace with loopback alone" ||
  echo "the machine's network is reachable (run as root for none)"
echo "SANE: $(grep -cv '^\s*\(#\|$\)' /etc/sane.d/dll.conf) backends in /etc/sane.d/dll.conf," \
  "$(ls /etc/sane.d/dll.d 2>/dev/null | wc -l) dll.d entries"

export WENDRIX_ROOT=$work/root WX_OPENER=true
mkdir -p "$work/empty-sane"
: >"$work/empty-sane/dll.conf"

# The preferences a first start writes, then: the program quits after a button's run, shows
# no notice before a button's File run, and does no text recognition, straightening or
# turning of its PDF pages.
WX_DISPLAY=headless WENDRIX_QUIT_AFTER_DRAW=1 "${offline[@]}" "$bin/wendrix" >/dev/null 2>&1
prefs=$(find "$WENDRIX_ROOT" -name 'DRWX5011*.pref' | head -1)
"$PWD/build/release/bench/pageprefs" "$prefs" plain quit

# Start-up, interleaved.
full=() empty=()
for _ in $(seq "$runs"); do
  read -r t _ < <(WX_DISPLAY=headless WENDRIX_QUIT_AFTER_DRAW=1 measure_once "${offline[@]}" "$bin/wendrix")
  full+=($((t / 1000)))
  read -r t _ < <(SANE_CONFIG_DIR=$work/empty-sane WX_DISPLAY=headless WENDRIX_QUIT_AFTER_DRAW=1 \
    measure_once "${offline[@]}" "$bin/wendrix")
  empty+=($((t / 1000)))
done
start_full=$(printf '%s\n' "${full[@]}" | median)
start_empty=$(printf '%s\n' "${empty[@]}" | median)

# A screen for the button runs.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 3>"$work/display" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")

pictures=$WENDRIX_ROOT/Pictures
windows() { xwininfo -root -children 2>/dev/null | grep '"Wendrix"'; }
wait_for() {  # what, command: a minute at most
  for _ in $(seq 3000); do
    eval "$2" && return 0
    sleep 0.02
  done
  echo "gave up waiting for $1" >&2
  exit 1
}
button_run() {  # prints milliseconds from the push to the PDF
  rm -rf "$pictures"
  local start end
  start=$(date +%s%N)
  "${offline[@]}" "$bin/wendrix-button" --button 4 >/dev/null 2>&1
  # The next-page prompt (422 x 134 with its frame), answered by the seventh button once it
  # waits for one (a push as it comes up goes unanswered).
  wait_for "the next-page prompt" 'windows | grep -q " 422x134+"'
  local tries
  for tries in $(seq 20); do
    "$bin/wendrix-button" --button 7 >/dev/null 2>&1
    for _ in $(seq 25); do
      windows | grep -q " 422x134+" || break 2
      sleep 0.02
    done
  done
  wait_for "the PDF" '[ -n "$(find "$pictures" -name "*.PDF" 2>/dev/null)" ]'
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
  # The program quits after the run; the next push starts it again.
  wait_for "the program to quit" '[ -z "$(windows)" ]'
}
reference_run() {  # prints milliseconds of scanimage -L, then of the scan piped into img2pdf
  local a b c
  a=$(date +%s%N)
  "${offline[@]}" scanimage -L >/dev/null 2>&1
  b=$(date +%s%N)
  SANE_CONFIG_DIR=$WENDRIX_ROOT/.config/wendrix/sane "${offline[@]}" scanimage -d test:0 --mode Color --resolution 300 \
    -l 0 -t 0 -x 200 -y 200 --format=jpeg 2>/dev/null | img2pdf -o "$work/reference.pdf"
  c=$(date +%s%N)
  echo $(((b - a) / 1000000)) $(((c - b) / 1000000))
}
scans=() lists=() pipes=() refs=()
for _ in $(seq "$runs"); do
  scans+=("$(button_run)")
  read -r l p < <(reference_run)
  lists+=("$l") pipes+=("$p") refs+=($((l + p)))
done
scan=$(printf '%s\n' "${scans[@]}" | median)
list=$(printf '%s\n' "${lists[@]}" | median)
pipe=$(printf '%s\n' "${pipes[@]}" | median)
ref=$(printf '%s\n' "${refs[@]}" | median)

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "start-up to the main window: ${start_full} ms with the whole SANE configuration," \
  "${start_empty} ms with an empty dll.conf: $(ratio "$start_full" "$start_empty")x (target <= 1.5x)"
echo "button File scan to PDF: ${scan} ms; scanimage | img2pdf ${pipe} ms: $(ratio "$scan" "$pipe")x (target <= 2x);" \
  "with scanimage -L (${list} ms) before it ${ref} ms: $(ratio "$scan" "$ref")x"
