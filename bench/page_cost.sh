#!/usr/bin/env bash
# What one page costs the program, run as a user runs it (bench/page_session.py: the release
# build on a private Xvfb, the SANE test device's 200 mm square, File by the scanner's fourth
# button with its factory PDF options, skew correction and text recognition on, and again with
# both off ("File plain"); Save by a click, JPEG with its Exif segment), at 300 dpi (2362 x 2362
# colour) and 400 dpi (3149 x 3149):
# - the peak memory one page adds (VmHWM after the page less VmHWM before the scan) against
#   the raw page, and against its aim: 3 x the raw page, plus for File the text engine's own
#   peak, `tesseract` alone on the page in grey (and, for comparison, in colour, which is what
#   the program hands the engine);
# - stage by stage, from heaptrack: the highest heap above the heap before the scan while each
#   stage ran (bench/heap_stages.py), against the raw page;
# - the exporter's road to a JPEG with Exif against cjpeg (bench/export_vs_cjpeg.sh);
# - pdfbench's whole process against its own figure of the writing.
#
#   bench/page_cost.sh      (builds the release preset in build/page-release)
#   RUNS=n: runs of each timed command (default 5). INSTRUCTIONS=1: instruction counts too
#   (valgrind's callgrind; steady on a busy machine, a few minutes).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build/page-release}"
export RUNS="${RUNS:-5}"

for tool in heaptrack zstd Xvfb xdotool scanimage tesseract cjpeg valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || "$here/scripts/setup"
done
(cd "$here" && cmake --preset release -B "$build" >/dev/null &&
  cmake --build "$build" --target wendrix wendrix-button prefs-dump wx_sane_twain wx_app_resources pageprefs jpegbench exportbench pdfbench >/dev/null)

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/bench/measure.sh"

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

kib() { echo $(($1 / 1024)); }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
# The SANE test device's page as the program scans it, by scanimage: mode, dpi, file.
reference() {
  SANE_CONFIG_DIR="$work/root/.config/wendrix/sane" scanimage -d test:0 --mode "$1" --resolution "$2" \
    -l 0 -t 0 -x 200 -y 200 --format=pnm >"$3"
}

printf "%-18s %9s %9s %9s %7s %9s %7s\n" run "raw KiB" before after "x raw" "aim KiB" within
: >"$work/stages"
for dpi in 300 400; do
  item=$([ $dpi = 300 ] && echo 5 || echo 6)
  for function in file file-plain save; do
    rm -rf "$work/root"
    python3 "$here/bench/page_session.py" "$build" "$work/root" "$display" "$function" "$item" >"$work/session"
    before=$(sed -n 's/^before //p' "$work/session")
    after=$(sed -n 's/^after //p' "$work/session")
    raw=$(sed -n 's/^raw //p' "$work/session")
    aim=$((3 * raw / 1024))
    if [ $function = file ]; then
      reference Gray $dpi "$work/grey.pnm"
      reference Color $dpi "$work/colour.pnm"
      grey=$(OMP_THREAD_LIMIT=1 measure_peak tesseract "$work/grey.pnm" - --dpi $dpi)
      colour=$(OMP_THREAD_LIMIT=1 measure_peak tesseract "$work/colour.pnm" - --dpi $dpi)
      aim=$((aim + grey))
      echo "text engine alone at $dpi dpi: $grey KiB on the grey page, $colour KiB on the colour page" \
        "(with the latter, File's aim would be $((3 * raw / 1024 + colour)) KiB)" >>"$work/engine"
    fi
    added=$((after - before))
    name="${function^} $dpi dpi"
    name="${name/-plain/ plain}"
    printf "%-18s %9d %9d %9d %7s %9d %7s\n" "$name" "$(kib "$raw")" "$before" "$after" \
      "$(ratio $added "$(kib "$raw")")" "$aim" "$([ $added -le $aim ] && echo yes || echo no)"

    rm -rf "$work/root"
    python3 "$here/bench/page_session.py" "$build" "$work/root" "$display" "$function" "$item" \
      heaptrack "$work/heap" >/dev/null
    {
      echo "$name"
      python3 "$here/bench/heap_stages.py" "$work/heap.zst" "$raw" |
        awk -F'\t' '{printf "  %-18s %9d %7s\n", $1, $2, $3}'
    } >>"$work/stages"
    rm -f "$work/heap.zst"
  done
done
echo "added = after - before (the program's VmHWM, KiB); aim: 3 x raw, plus for File the text engine's peak on the grey page"
cat "$work/engine"
echo
echo "stage by stage: the heap's peak above the heap before the scan (KiB, x raw), heaptrack"
cat "$work/stages"

echo
BUILD_DIR="$build" "$here/bench/export_vs_cjpeg.sh"

echo
"$build/bench/jpegbench" -make-page 4960 7016 3 "$work/page.ppm"
"$build/bench/pdfbench" -make-page "$work/page.ppm" "$work/colour.page"
: >"$work/whole.runs"
: >"$work/writing.runs"
for _ in $(seq "$RUNS"); do
  rm -f "$work/page.pdf"
  measure_once "$build/bench/pdfbench" "$work/colour.page" "$work/page.pdf" >>"$work/whole.runs"
  rm -f "$work/page.pdf"
  "$build/bench/pdfbench" "$work/colour.page" "$work/page.pdf" | sed -n 's/^writing: \([0-9.]*\) ms.*/\1/p' >>"$work/writing.runs"
done
whole=$(awk '{print $2}' "$work/whole.runs" | median)
writing=$(median <"$work/writing.runs")
echo "pdfbench, 600 dpi A4 colour page: whole process $whole ms processor, writing $writing ms ($(ratio "$whole" "$writing") x)"
if [ "${INSTRUCTIONS:-0}" = 1 ]; then
  instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*refs: *//p' | tr -d ,; }
  rm -f "$work/page.pdf"
  all=$(instructions "$build/bench/pdfbench" "$work/colour.page" "$work/page.pdf")
  rm -f "$work/page.pdf"
  pdf=$(instructions --toggle-collect='pdf_*' "$build/bench/pdfbench" "$work/colour.page" "$work/page.pdf")
  echo "pdfbench instructions: whole process $all, writing $pdf ($(ratio "$all" "$pdf") x)"
fi
