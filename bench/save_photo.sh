#!/usr/bin/env bash
# What a Save by a click costs beside the page itself: the release build on a private Xvfb,
# Debian's whole SANE configuration and the pnm backend delivering a photograph of
# mate-backgrounds as an A4 page at 300 dpi (bench/pages.sh makes it), saved as a 300 dpi
# colour JPEG with Exif, from the click on Scan until the file is whole (bench/scan_stages.py);
# against `scanimage -d pnm:0 --resolution 300 | cjpeg -quality 70 -sample 2x2` of the same
# page in the same configuration. Runs of ours and of the peer take turns; prints the medians of
# the program's stages (milliseconds), of both walls and of the ratio of each pair of turns,
# and the load average at the start and the end. As root everything but the X server runs in a
# network namespace of its own with loopback alone. The pnm backend reads its page from
# /tmp/input.ppm, which the bench makes (a link to its page) and removes; while another run
# holds that name it waits, an hour at most.
#   bench/save_photo.sh    (builds the release preset, JOBS=n at once; RUNS=n, default 9)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
runs=${RUNS:-9}

if [ "${1:-}" != inside ]; then
  source "$here/bench/scan_session.sh"
  source "$here/bench/pages.sh"
  scan_session scanimage cjpeg convert
  for _ in $(seq 720); do
    [ -e /tmp/input.ppm ] || [ -L /tmp/input.ppm ] || break
    sleep 5
  done
  if [ -e /tmp/input.ppm ] || [ -L /tmp/input.ppm ]; then
    echo "save_photo: /tmp/input.ppm stayed another's for an hour (another run of the pnm backend?)" >&2
    exit 1
  fi
  photo=$(make_pages "$work/pages" 2480 3508 1)
  convert "$photo" "$work/page.ppm"
  ln -s "$work/page.ppm" /tmp/input.ppm
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work" /tmp/input.ppm' EXIT
  echo "page: 2480 x 3508 pixels, $(basename "$(ls /usr/share/backgrounds/mate/nature/*.jpg | head -1)") of mate-backgrounds"
  echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
  export SAVE_PHOTO_WORK="$work"
  run_offline "$0"
  exit
fi

work=$SAVE_PHOTO_WORK
source "$here/bench/measure.sh"
cp -r /etc/sane.d "$work/sane"
echo pnm >>"$work/sane/dll.conf"
root="$work/root"
driver() { python3 "$here/bench/scan_stages.py" "$build" "$root" "$DISPLAY" "$work/sane" "$@"; }
driver prepare pnm:0 5

reference() {
  local a b
  a=$(date +%s%N)
  SANE_CONFIG_DIR="$root/.config/wendrix/sane:$work/sane" scanimage -d pnm:0 --resolution 300 2>/dev/null |
    cjpeg -quality 70 -sample 2x2 >"$work/reference.jpg"
  b=$(date +%s%N)
  echo $(((b - a) / 1000000))
}

: >"$work/all"
for _ in $(seq "$runs"); do
  driver save pnm:0 >"$work/ours"
  cat "$work/ours" >>"$work/all"
  ref=$(reference)
  printf 'reference\t%s\n' "$ref" >>"$work/all"
  awk -F'\t' -v r="$ref" '$1 == "wall" {printf "ratio\t%.3f\n", $2 / r}' "$work/ours" >>"$work/all"
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Save by a click of the photograph (medians of $runs turns, ms from the click on Scan)"
stages=$(awk -F'\t' '$1 != "wall" && $1 != "reference" && $1 != "ratio" {print $1}' "$work/all" | awk '!seen[$0]++')
while IFS= read -r stage; do
  [ -z "$stage" ] && continue
  printf '  %-24s %6s\n' "$stage" "$(awk -F'\t' -v s="$stage" '$1 == s {print $2}' "$work/all" | median)"
done <<<"$stages"
value() { awk -F'\t' -v s="$1" '$1 == s {print $2}' "$work/all" | median; }
ratios=$(awk -F'\t' '$1 == "ratio" {print $2}' "$work/all" | sort -n | tr '\n' ' ')
echo "  wall $(value wall) ms; scanimage | cjpeg -quality 70 -sample 2x2 $(value reference) ms"
echo "  ratio of each turn's walls: median $(value ratio)x (aim <= 1.5x); all: $ratios"
