#!/usr/bin/env bash
# The export's own road for one page, an A4 colour raw page (600 dpi: 4960 x 7016) to a JPEG
# with its Exif segment, against cjpeg -quality 70 -sample 2x2 on a PPM of the same pixels,
# each encoding on one thread (cjpeg has no other; the exporter starts none): whole-process
# time and processor time (the median of interleaved runs, so that load from elsewhere on the
# machine falls on both alike, with the load average at the start and the end), peak memory,
# the threads each ran (sampled), and what starting the process costs (the exporter on a
# 16 x 16 page, and the shared libraries it loads).
#
#   bench/export_vs_cjpeg.sh      (builds the release preset in `build/export-release`)
#   RUNS=n: runs of each (default 9). DPI=n: the page's resolution (default 600). INSTRUCTIONS=1: the instructions of each too (valgrind's
#   callgrind; steady on a busy machine).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build/export-release}"
runs="${RUNS:-9}"
dpi="${DPI:-600}"
width=$((4960 * dpi / 600)) height=$((7016 * dpi / 600))

command -v /usr/bin/time >/dev/null || "$here/scripts/setup"
command -v cjpeg >/dev/null || "$here/scripts/setup"

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target jpegbench exportbench >/dev/null
exporter="$build/bench/exportbench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WENDRIX_ROOT="$work/root"
mkdir -p "$WENDRIX_ROOT"
"$build/bench/jpegbench" -make-page "$width" "$height" 3 "$work/page.ppm"
"$exporter" -make-raw "$work/page.ppm" "$work/page.dat"
"$build/bench/jpegbench" -make-page 16 16 3 "$work/tiny.ppm"
"$exporter" -make-raw "$work/tiny.ppm" "$work/tiny.dat"

source "$here/bench/measure.sh"


echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
: >"$work/export.runs"
: >"$work/cjpeg.runs"
: >"$work/start.runs"
for _ in $(seq "$runs"); do
  measure_once "$exporter" "$work/page.dat" "$width" "$height" "$dpi" "$work/export.jpg" >>"$work/export.runs"
  measure_once cjpeg -quality 70 -sample 2x2 -outfile "$work/cjpeg.jpg" "$work/page.ppm" >>"$work/cjpeg.runs"
  measure_once "$exporter" "$work/tiny.dat" 16 16 600 "$work/tiny.jpg" >>"$work/start.runs"
done

# Median wall ms and median processor ms of a runs file.
figures() {
  echo "$(awk '{print $1 / 1000}' "$1" | median) $(awk '{print $2}' "$1" | median)"
}
read -r ew ec < <(figures "$work/export.runs")
read -r cw cc < <(figures "$work/cjpeg.runs")
read -r sw sc < <(figures "$work/start.runs")
em=$(measure_peak "$exporter" "$work/page.dat" "$width" "$height" "$dpi" "$work/export.jpg")
cm=$(measure_peak cjpeg -quality 70 -sample 2x2 -outfile "$work/cjpeg.jpg" "$work/page.ppm")

# The most threads a command ran at once, sampled every 10 ms.
threads() {
  "$@" >/dev/null 2>&1 &
  local pid=$! most=0 n
  while n=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status" 2>/dev/null) && [ -n "$n" ]; do
    [ "$n" -gt "$most" ] && most=$n
    sleep 0.01
  done
  wait "$pid"
  echo "$most"
}
et=$(threads "$exporter" "$work/page.dat" "$width" "$height" "$dpi" "$work/export.jpg")
ct=$(threads cjpeg -quality 70 -sample 2x2 -outfile "$work/cjpeg.jpg" "$work/page.ppm")
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

row() { printf "%-8s %8s %7s %7s %7s %9s %11s\n" "$@"; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
row road "time ms" "x cjpeg" "cpu ms" "x cjpeg" "peak KiB" "size bytes"
row export "$ew" "$(ratio "$ew" "$cw")" "$ec" "$(ratio "$ec" "$cc")" "$em" "$(stat -c %s "$work/export.jpg")"
row cjpeg "$cw" 1.00 "$cc" 1.00 "$cm" "$(stat -c %s "$work/cjpeg.jpg")"
printf "raw page: %d x %d at %d dpi, %d KiB; %d runs each, in turn\n" "$width" "$height" "$dpi" $(($(stat -c %s "$work/page.dat") / 1024)) "$runs"
printf "threads at most: export %s, cjpeg %s\n" "$et" "$ct"
printf "exporter on a 16 x 16 page: %s ms, %s ms processor; %d shared libraries (cjpeg: %d)\n" "$sw" "$sc" \
  "$(ldd "$exporter" | grep -c '=>')" "$(ldd "$(command -v cjpeg)" | grep -c '=>')"
if [ "${INSTRUCTIONS:-0}" = 1 ]; then
  instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*refs: *//p' | tr -d ,; }
  ei=$(instructions "$exporter" "$work/page.dat" "$width" "$height" "$dpi" "$work/export.jpg")
  ci=$(instructions cjpeg -quality 70 -sample 2x2 -outfile "$work/cjpeg.jpg" "$work/page.ppm")
  echo "instructions: export $ei, cjpeg $ci ($(ratio "$ei" "$ci") x)"
fi
