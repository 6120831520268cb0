#!/usr/bin/env bash
# Where the wall time of one page goes, stage by stage, beside scanimage for the same page and
# device: the release build on a private Xvfb with Debian's whole SANE configuration and the
# pnm backend, which delivers a page of libtasn1-doc's manual rendered by pdftoppm at 300 dpi
# (turned TURN degrees, default 1, as a page lies on a scanner's glass), through SANE locally
# and through saned serving it on a loopback address. Nothing is left out of the program's
# time: the bench answers the next-page prompt and the straightening note at once, and a
# page counts as written when its file is whole (bench/scan_stages.py).
#  - Save by a click (300 dpi colour JPEG with Exif), from the click on Scan: the device
#    opened, the first and last line read, the page written; against
#    `scanimage -d DEVICE --resolution 300 | cjpeg` (one thread).
#  - File by the scanner's fourth button (one page to PDF, no straightening or text), from the
#    push with no program running: the push handed over, the dialog made, the device opened,
#    the lines, the next-page prompt (answered by the seventh button), the page written, the
#    file handed on; against `scanimage ... | cjpeg | img2pdf` (one thread each), cjpeg at the
#    program's quality and sampling for such a page (85, 4:2:0), so both put a JPEG in the PDF.
#  - The same with File's factory setting, straightening and text recognition on ("ocr");
#    against `scanimage ... | tesseract - out pdf` on one thread (OMP_THREAD_LIMIT=1), as the
#    program recognises text on one.
# The program's stages come from its stage log (WX_STAGE_LOG); medians of interleaved runs
# (milliseconds), the ratio of the walls, and the load average at the start and the end. As
# root everything but the X server runs in a network namespace of its own with loopback
# alone. The pnm backend reads its page from /tmp/input.ppm, which the bench makes (a link
# to its page) and removes; it stops when another holds that name.
#   bench/scan_stages.sh    (builds the release preset, JOBS=n at once; RUNS=n, default 5;
#                            FUNCTIONS="save file ocr", the default, or some of them;
#                            PAGE=n, the manual's page, default 16; TURN=degrees)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
runs=${RUNS:-5}
functions=${FUNCTIONS:-save file ocr}

if [ "${1:-}" != inside ]; then
  source "$here/bench/scan_session.sh"
  scan_session scanimage cjpeg djpeg img2pdf qpdf tesseract pdftoppm convert /usr/sbin/saned
  manual=/usr/share/doc/libtasn1-doc/libtasn1.pdf
  [ -f "$manual" ] || "$here/scripts/setup"
  if [ -e /tmp/input.ppm ] || [ -L /tmp/input.ppm ]; then
    echo "scan_stages: /tmp/input.ppm is there already (another run of the pnm backend?)" >&2
    exit 1
  fi
  pdftoppm -r 300 -f "${PAGE:-16}" -l "${PAGE:-16}" -singlefile "$manual" "$work/flat"
  convert "$work/flat.ppm" -background white -rotate "${TURN:-1}" "$work/page.ppm"
  rm "$work/flat.ppm"
  ln -s "$work/page.ppm" /tmp/input.ppm
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work" /tmp/input.ppm' EXIT
  echo "page: $(head -c 20 "$work/page.ppm" | sed -n 2p) pixels, page ${PAGE:-16} of $manual ($(pdftotext -f "${PAGE:-16}" -l "${PAGE:-16}" "$manual" - | wc -w) words) turned ${TURN:-1} degrees"
  echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
  export SCAN_STAGES_WORK="$work"
  run_offline "$0"
  exit
fi

work=$SCAN_STAGES_WORK
source "$here/bench/measure.sh"

# saned serving the pnm backend on a loopback address of its own.
host=127.$((RANDOM % 250 + 2)).$((RANDOM % 250 + 2)).$((RANDOM % 250 + 2))
mkdir -p "$work/saned"
echo pnm >"$work/saned/dll.conf"
echo 127.0.0.0/8 >"$work/saned/saned.conf"
SANE_CONFIG_DIR="$work/saned" setsid /usr/sbin/saned -l -e -b "$host" -p 6566 >"$work/saned.log" 2>&1 &
saned=$!
trap 'kill -- -$saned 2>/dev/null' EXIT
for _ in $(seq 100); do (exec 3<>"/dev/tcp/$host/6566") 2>/dev/null && break; sleep 0.05; done

# Debian's whole configuration; the local road's adds the pnm backend, the network road's
# names the host in net.conf.
cp -r /etc/sane.d "$work/sane-local"
cp -r /etc/sane.d "$work/sane-net"
echo pnm >>"$work/sane-local/dll.conf"
echo "$host" >>"$work/sane-net/net.conf"
echo "SANE: $(grep -cv '^\s*\(#\|$\)' /etc/sane.d/dll.conf) backends in dll.conf, $(ls /etc/sane.d/dll.d | wc -l) dll.d entries; saned on $host"

driver() { python3 "$here/bench/scan_stages.py" "$build" "$@"; }
declare -A device=([local]=pnm:0 [net]="net:$host:pnm:0")
for road in local net; do
  for function in $functions; do
    driver "$work/$road-$function" "$DISPLAY" "$work/sane-$road" prepare "${device[$road]}" 5 \
      $([ "$function" = ocr ] || echo plain)
  done
done

# One reference: the same page and device, scanimage piped into the peer tool; milliseconds.
reference() {  # road function
  local root="$work/$1-$2" sane="$work/sane-$1" out="$work/reference"
  local scan=(scanimage -d "${device[$1]}" --resolution 300)
  local a b
  a=$(date +%s%N)
  case $2 in
    save) SANE_CONFIG_DIR="$root/.config/wendrix/sane:$sane" "${scan[@]}" 2>/dev/null | cjpeg >"$out.jpg" ;;
    file)
      SANE_CONFIG_DIR="$root/.config/wendrix/sane:$sane" "${scan[@]}" 2>/dev/null |
        cjpeg -quality 85 -sample 2x2,1x1,1x1 | img2pdf -o "$out.pdf"
      ;;
    ocr)
      SANE_CONFIG_DIR="$root/.config/wendrix/sane:$sane" "${scan[@]}" 2>/dev/null |
        OMP_THREAD_LIMIT=1 tesseract - "$out" pdf >/dev/null 2>&1
      ;;
  esac
  b=$(date +%s%N)
  echo $(((b - a) / 1000000))
}

: >"$work/all"
for _ in $(seq "$runs"); do
  for road in local net; do
    for function in $functions; do
      driver "$work/$road-$function" "$DISPLAY" "$work/sane-$road" "$([ "$function" = ocr ] && echo file || echo "$function")" "${device[$road]}" |
        sed "s/^/$road $function\t/" >>"$work/all"
      printf '%s %s\treference\t%s\n' "$road" "$function" "$(reference "$road" "$function")" >>"$work/all"
    done
  done
done

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); medians of runs of ours and the peer in turn"
for road in local net; do
  for function in $functions; do
    echo
    echo "$function through ${device[$road]} (medians of $runs runs, ms from the $([ $function = save ] && echo click on Scan || echo push))"
    stages=$(awk -F'\t' -v k="$road $function" '$1 == k && $2 != "wall" && $2 != "reference" {print $2}' "$work/all" | awk '!seen[$0]++')
    while IFS= read -r stage; do
      [ -z "$stage" ] && continue
      printf '  %-18s %6s\n' "$stage" "$(awk -F'\t' -v k="$road $function" -v s="$stage" '$1 == k && $2 == s {print $3}' "$work/all" | median)"
    done <<<"$stages"
    wall=$(awk -F'\t' -v k="$road $function" '$1 == k && $2 == "wall" {print $3}' "$work/all" | median)
    ref=$(awk -F'\t' -v k="$road $function" '$1 == k && $2 == "reference" {print $3}' "$work/all" | median)
    case $function in
      save) peer="scanimage | cjpeg" aim=1.5 ;;
      file) peer="scanimage | cjpeg | img2pdf" aim=1.5 ;;
      ocr) peer="scanimage | tesseract - out pdf (one thread)" aim=1.2 ;;
    esac
    echo "  wall $wall ms; $peer $ref ms: $(ratio "$wall" "$ref")x (aim <= ${aim}x)"
  done
done
if [[ " $functions " == *" ocr "* ]]; then
  words() { pdftotext "$1" - 2>/dev/null | wc -w; }
  for road in local net; do
    ours=$(find "$work/$road-ocr/Pictures" -name '*.PDF' | head -1)
    echo "words in the last ocr run's PDF through ${device[$road]}: ours $(words "$ours")"
  done
  echo "tesseract's: $(words "$work/reference.pdf")"
fi
