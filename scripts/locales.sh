#!/usr/bin/env bash
# Makes sure the locales the suite runs under exist: one with a decimal
# comma, so that the suite can show that the user's locale changes no number
# the program reads or writes, and one that prints on Letter, so that it can
# show the paper offered follows the locale's.
set -euo pipefail
wanted=(de_DE en_US)
missing=()
for name in "${wanted[@]}"; do
  locale -a 2>/dev/null | grep -qi "^${name}\.utf-\?8$" || missing+=("$name")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ -f /etc/locale.gen ]; then
  for name in "${missing[@]}"; do
    "${as_root[@]}" sed -i "s/^# *\(${name}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${name}.UTF-8 UTF-8" /etc/locale.gen || echo "${name}.UTF-8 UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${as_root[@]}" locale-gen >/dev/null
fi
