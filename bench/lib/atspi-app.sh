# Steps shared by the benches that drive a copy of Kiv Control as a user does, through its
# accessibility tree (AT-SPI) and the X server's input (xdotool), on a private session bus. Source
# it after `set -euo pipefail`, after bench/lib/idle-app.sh; it only defines functions.

# atspi_app_own_bus GUARD ARGUMENTS...: runs the calling script again under a session bus of its own
# (dbus-run-session) unless the variable GUARD says it already runs there.
atspi_app_own_bus() {
  local guard=$1
  shift
  [[ -n ${!guard:-} ]] && return
  command -v dbus-run-session >/dev/null || { echo "$0: dbus-run-session is missing (Debian package dbus)" >&2; exit 1; }
  exec env "$guard=1" dbus-run-session -- "$0" "$@"
}

# What the drive needs besides Xvfb: the accessibility bus, Debian's python3 with pyatspi, xdotool.
atspi_app_requirements() {
  [[ -x /usr/libexec/at-spi-bus-launcher ]] ||
    { echo "$0: /usr/libexec/at-spi-bus-launcher is missing (Debian package at-spi2-core)" >&2; exit 1; }
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "$0: Debian's python3 has no pyatspi (Debian package python3-pyatspi)" >&2; exit 1; }
  command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
  command -v xdotool >/dev/null || { echo "$0: xdotool is missing (Debian package xdotool)" >&2; exit 1; }
}

# The private X server (idle_app_xvfb) as the display of what follows, and the accessibility bus on
# the session bus, started before any application so that each registers with it.
atspi_app_desktop() {
  idle_app_xvfb
  export DISPLAY=":$display"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
