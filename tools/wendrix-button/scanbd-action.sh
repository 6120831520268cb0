#!/bin/sh
# A scanbd action: hands a push of the scanner's button to the desktop user's Wendrix.
#
# scanbd runs its actions as its own user (Debian's: saned), with only SCANBD_ACTION and
# SCANBD_DEVICE set. This script turns the action into the scanner's button number and hands
# the push to the desktop user's program: as scanbd's own user it leaves the push, addressed
# to that user, in the button folder, where the user's wendrix-button-relay takes it; as root
# it runs wendrix-button (installed beside it) as that user, on that user's display and with
# that user's runtime folder; as that user it runs the tool itself.
#
# Settings: shell assignments in /etc/wendrix/scanbd.conf (or the file WENDRIX_SCANBD_CONF
# names), or the environment:
#   WENDRIX_USER           the desktop user (default: the user of seat0's active session)
#   WENDRIX_DISPLAY        that user's X display (default: the session's, else :0)
#   WENDRIX_DEVICE         the model to report (default: the one sources.conf gives the
#                          device, else the one in the user's preferences)
#   WENDRIX_RUNTIME_DIR    the user's runtime folder (default: /run/user/<uid> where it exists)
#   WENDRIX_BUTTON_FOLDER  the button folder (default: /var/lib/wendrix/buttons)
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

# The buttons of a seven-button scanner, as the program assigns them by default. Debian's
# scanbd.conf has no file action: its preview action (a button most scanners lack) stands in.
case "${SCANBD_ACTION:-}" in
  copy) button=1 ;;
  scan) button=2 ;;
  email | mail) button=3 ;;
  file | preview) button=4 ;;
  *)
    say "no button for the action '${SCANBD_ACTION:-}' (known: copy, scan, email, file, preview)"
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
fi

# scanbd's own user: the push goes to the user's relay through the button folder, written
# whole under a name of its own before it takes the name the relay looks for.
folder=${WENDRIX_BUTTON_FOLDER:-/var/lib/wendrix/buttons}
find "$folder" -maxdepth 1 -name 'push.*' -user "$(id -u)" -mmin +1 -delete 2>/dev/null
if ! temp=$(mktemp "$folder/.push.XXXXXXXXXX" 2>/dev/null); then
  say "cannot write in $folder (make it as the README says)"
  exit 1
fi
{
  echo "button=$button"
  echo "device=$(printf '%s' "${SCANBD_DEVICE:-}" | tr -d '\n')"
  if [ -n "${WENDRIX_DEVICE:-}" ]; then
    echo "model=$(printf '%s' "$WENDRIX_DEVICE" | tr -d '\n')"
  fi
} > "$temp" && chmod 0644 "$temp" && mv "$temp" "$folder/push.$uid.${temp##*/.push.}" || {
  rm -f "$temp"
  say "cannot write the push into $folder"
  exit 1
}
