#!/usr/bin/env bash
# Runs one command on an X server of its own, with a home and desktop
# settings of its own, so that nothing of the machine's display, desktop
# theme or user settings reaches it.
#
#   x11-session.sh [--style STYLE] [--scale FACTOR] [--qt6ct SCHEME STYLE] [--bus] [--screen-reader] [--] COMMAND...
#
# --style  the widget style the toolkit is told to use (QT_STYLE_OVERRIDE).
# --scale  the toolkit's scale factor (QT_SCALE_FACTOR), as a desktop with
#          a high-density screen sets it.
# --qt6ct  makes qt6ct the platform theme, with the colour scheme SCHEME (a
#          file name under /usr/share/qt6ct/colors, without ".conf") and the
#          widget style STYLE.
# --bus    runs the command on a private session bus, as a desktop has one.
# --screen-reader  also switches the toolkit's accessibility bridge on, as a
#          desktop with a screen reader running has it (implies --bus).
#
# The server is started with -displayfd, so it takes the first free display
# number, and is stopped by its pid when the command ends. Exits 77 (a skip
# for ctest) when a piece the session needs is not installed.
set -euo pipefail

style=""
scale=""
qt6ct_scheme=""
qt6ct_style=""
bus=0
reader=0
while [ $# -gt 0 ]; do
  case "$1" in
    --style) style="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --qt6ct) qt6ct_scheme="$2"; qt6ct_style="$3"; shift 3 ;;
    --bus) bus=1; shift ;;
    --screen-reader) bus=1; reader=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

skip() { echo "SKIP: $*" >&2; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"
[ "$bus" -eq 0 ] || command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (package dbus-daemon)"

tmp="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home"
export XDG_CONFIG_HOME="$tmp/config"
export XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_STATE_HOME="$tmp/state"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The desktop's own choices would pick a platform theme, a style, a scale.
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION XDG_SESSION_TYPE \
  KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
  QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING \
  QT_FONT_DPI QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON \
  DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XAUTHORITY
export QT_QPA_PLATFORM=xcb
[ -z "$style" ] || export QT_STYLE_OVERRIDE="$style"
[ -z "$scale" ] || export QT_SCALE_FACTOR="$scale"

if [ -n "$qt6ct_scheme" ]; then
  colours="/usr/share/qt6ct/colors/$qt6ct_scheme.conf"
  [ -f "$colours" ] || skip "no qt6ct colour scheme $qt6ct_scheme (package qt6ct)"
  mkdir -p "$XDG_CONFIG_HOME/qt6ct"
  cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=$colours
custom_palette=true
style=$qt6ct_style
standard_dialogs=default
EOF
  export QT_QPA_PLATFORMTHEME=qt6ct
fi

# 96 dpi, as a desktop without scaling reports it.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -dpi 96 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
server=$!
# A loaded machine may take a while to start it.
for _ in $(seq 400); do
  [ -s "$tmp/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

status=0
# A screen reader's desktop tells the toolkit's bridge to speak to the
# accessibility bus with this variable.
[ "$reader" -eq 0 ] || export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
if [ "$bus" -eq 1 ]; then
  dbus-run-session -- "$@" || status=$?
else
  "$@" || status=$?
fi
exit "$status"
