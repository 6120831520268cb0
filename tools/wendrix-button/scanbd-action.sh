#!/bin/sh
# A scanbd action: hands a push of the scanner's button to the desktop user's Wendrix.
#
# scanbd runs its actions as its own user, with only SCANBD_ACTION and SCANBD_DEVICE set.
# This script turns the action into the scanner's button number and runs wendrix-button
# (installed beside it) as the desktop user, on that user's display and with that user's
# runtime folder, so the push reaches the program the user sees.
#
# Settings: shell assignments in /etc/wendrix/scanbd.conf (or the file WENDRIX_SCANBD_CONF
# names), or the environment:
#   WENDRIX_USER         the desktop user (default: the user of seat0's active session)
#   WENDRIX_DISPLAY      that user's X display (default: the session's, else :0)
#   WENDRIX_DEVICE       the model to report (default: the one in the user's preferences)
#   WENDRIX_RUNTIME_DIR  the user's runtime folder (default: /run/user/<uid> where it exists)
set -u
# A daemon's environment may carry no path, or one without the system's programs.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH

say() { echo "wendrix-scanbd-action: $*" >&2; }

conf=${WENDRIX_SCANBD_CONF:-/etc/wendrix/scanbd.conf}
if [ -r "$conf" ]; then
  # shellcheck source=/dev/null
  . "$conf"
fi

# The buttons of a seven-button scanner, as the program assigns them by default.
case "${SCANBD_ACTION:-}" in
  copy) button=1 ;;
  scan) button=2 ;;
  email | mail) button=3 ;;
  file) button=4 ;;
  *)
    say "no button for the action '${SCANBD_ACTION:-}' (known: copy, scan, email, file)"
    exit 2
    ;;
esac

user=${WENDRIX_USER:-}
display=${WENDRIX_DISPLAY:-}
if [ -z "$user" ]; then
  session=$(loginctl show-seat seat0 -p ActiveSession --value 2>/dev/null)
  if [ -n "$session" ]; then
    user=$(loginctl show-session "$session" -p Name --value 2>/dev/null)
    [ -n "$display" ] || display=$(loginctl show-session "$session" -p Display --value 2>/dev/null)
  fi
fi
if [ -z "$user" ]; then
  say "no desktop user is logged in on seat0; set WENDRIX_USER in $conf"
  exit 1
fi
if ! uid=$(id -u "$user" 2>/dev/null); then
  say "no such user: $user"
  exit 1
fi
home=$(getent passwd "$user" | cut -d: -f6)
runtime=${WENDRIX_RUNTIME_DIR:-/run/user/$uid}
tool=$(dirname "$(readlink -f "$0")")/wendrix-button

set -- "$tool" --button "$button"
if [ -n "${WENDRIX_DEVICE:-}" ]; then
  set -- "$@" --device "$WENDRIX_DEVICE"
fi
set -- HOME="$home" USER="$user" LOGNAME="$user" DISPLAY="${display:-:0}" PATH=/usr/local/bin:/usr/bin:/bin "$@"
if [ -d "$runtime" ]; then
  set -- XDG_RUNTIME_DIR="$runtime" "$@"
fi

if [ "$(id -u)" = "$uid" ]; then
  exec env -i "$@"
elif [ "$(id -u)" = 0 ]; then
  exec runuser -u "$user" -- env -i "$@"
else
  # scanbd's own user needs a sudoers rule to act for the desktop user.
  exec sudo -n -u "$user" -- env -i "$@"
fi
