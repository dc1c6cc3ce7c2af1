#!/usr/bin/env bash
# Makes sure a locale with a decimal comma exists, so that the suite can show
# that the user's locale changes no number the program reads or writes.
set -euo pipefail
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ -f /etc/locale.gen ]; then
  "${as_root[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
fi
