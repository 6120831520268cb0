# Sourced by the bench scripts that drive the built program on a private X server through
# bench/scan_stages.py (they set $here to the tree). scan_session TOOL...: installs what is
# missing, builds the release preset's program and its helpers (JOBS=n at once), makes the
# scratch folder $work and starts Xvfb, its display in DISPLAY; both go when the script ends.
# run_offline SCRIPT: runs `SCRIPT inside`, as root in a network namespace of its own with
# loopback alone (the X server stays outside), else where the machine's network is reachable.
scan_session() {
  for tool in Xvfb xdotool "$@"; do
    command -v "$tool" >/dev/null || "$here/scripts/setup"
  done
  (cd "$here" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "${JOBS:-$(nproc)}" --target wendrix wendrix-button prefs-dump wx_sane_twain wendrix-sane-search \
      wx_app_resources pageprefs >/dev/null)
  work="$(mktemp -d)"
  xvfb=""
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
}

run_offline() {
  if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
    echo "no network: a namespace with loopback alone"
    unshare -n bash -c 'ip link set lo up && exec "$0" inside' "$1"
  else
    echo "the machine's network is reachable (run as root for none)"
    "$1" inside
  fi
}
