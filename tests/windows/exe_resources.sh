#!/usr/bin/env bash
# Reads the resources back from the built Windows program, as Explorer and
# the loader find them: the icon group with every size, the version details
# and the application manifest.
#   exe_resources.sh WINDRES EXE VERSION
set -euo pipefail
windres=$1 exe=$2 version=$3
rc=$(mktemp)
trap 'rm -f "$rc"' EXIT
"$windres" -J coff -i "$exe" -O rc -o "$rc"
# The manifest's quotes come doubled in the resource script.
text=$(sed 's/""/"/g' "$rc")
failures=0
expect() {
  local what=$1 pattern=$2
  if grep -qF -- "$pattern" <<<"$text"; then
    echo "PASS: $what"
  else
    echo "FAIL: $what: no $pattern" >&2
    failures=$((failures + 1))
  fi
}

# One icon group, its images 16 to 256 pixels across (256 is written 0).
groups=$(grep -c 'RT_GROUP_ICON' <<<"$text" || true)
[ "$groups" -eq 1 ] && echo "PASS: one icon group" || { echo "FAIL: $groups icon groups" >&2; failures=$((failures + 1)); }
sizes=$(sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\000\\000", 1, 32,.*/\1 \2/p' <<<"$text" |
        while read -r w h; do [ "$w" = "$h" ] && echo $((8#$w == 0 ? 256 : 8#$w)); done | tr '\n' ' ')
if [ "$sizes" = "16 24 32 48 64 128 256 " ]; then
  echo "PASS: icon sizes $sizes"
else
  echo "FAIL: icon sizes '$sizes'" >&2
  failures=$((failures + 1))
fi

expect "company" 'VALUE "CompanyName", "Quellmark"'
expect "product name" 'VALUE "ProductName", "Barrel Weight Calculator"'
expect "file description" 'VALUE "FileDescription", "Barrel Weight Calculator"'
expect "file version" "VALUE \"FileVersion\", \"$version\""
expect "product version" "VALUE \"ProductVersion\", \"$version\""
expect "numeric version" " FILEVERSION ${version//./, }, 0"
expect "manifest" '1 24 /* RT_MANIFEST */'
expect "Windows 10 and 11" '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'
expect "common controls 6" 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
expect "per-monitor DPI awareness v2" '>PerMonitorV2</dpiAwareness>'
expect "UTF-8 code page" '>UTF-8</activeCodePage>'
expect "no elevation" '<requestedExecutionLevel level="asInvoker"'

if [ $failures -ne 0 ]; then
  echo "$failures resource checks failed" >&2
  exit 1
fi
echo "All resource checks passed"
