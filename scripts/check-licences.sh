#!/usr/bin/env bash
# Checks the licences folder of the Windows zip against what the zip ships:
#   scripts/check-licences.sh FOLDER     (the unpacked zip's top folder)
# - every program, library and font file of the folder is listed in
#   licences/LIST.txt, with the component and the licence text of each part
#   it carries ("file<TAB>component<TAB>licence file" per line);
# - every licence text listed is there and not empty;
# - no text points at a Debian system folder that Windows has not got;
# - the parts a library shows by its own strings (a compression library's
#   banner, a font engine's messages, a version line) are listed for it.
set -euo pipefail
dir=$1
list=$dir/licences/LIST.txt
failures=0
fail() { echo "licence check: $*" >&2; failures=$((failures + 1)); }
[ -s "$list" ] || { echo "licence check: no $list" >&2; exit 1; }

# Every line whole, and its licence text there.
while IFS=$'\t' read -r file component licence extra; do
  if [ -z "$file" ] || [ -z "$component" ] || [ -z "$licence" ] || [ -n "${extra:-}" ]; then
    fail "a line of LIST.txt is not file, component and licence: '$file' '$component' '$licence'"
    continue
  fi
  [ -e "$dir/$file" ] || fail "LIST.txt names $file, which the folder does not hold"
  [ -s "$dir/licences/$licence" ] || fail "$component: its licence text licences/$licence is missing or empty"
done <"$list"

# Every file that carries code or a face is listed.
while read -r file; do
  cut -f1 "$list" | grep -qxF -- "$file" || fail "$file is shipped but not listed in LIST.txt"
done < <(cd "$dir" && find . -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.ttf' -o -iname '*.otf' \) | sed 's|^\./||' | sort)

# A licence text that points at Debian's folder of common licences instead
# of holding them; and a pointer into the folder's own common-licences that
# leads nowhere.
if grep -rl '/usr/share/common-licenses' "$dir/licences" >/dev/null 2>&1; then
  fail "these texts point at /usr/share/common-licenses: $(grep -rl '/usr/share/common-licenses' "$dir/licences" | tr '\n' ' ')"
fi
while read -r name; do
  [ -s "$dir/licences/common-licences/$name" ] || fail "a text points at common-licences\\$name, which is missing"
done < <(grep -rhoa 'common-licences\\[A-Za-z0-9.+_-]*\.txt' "$dir/licences" | sed 's/.*\\//' | sort -u)

# What the libraries show of the parts they carry: a string of the part's
# own in a shipped file means the part must be listed for that file. (The
# names of the run-time libraries are in every file that imports them, so
# those are known by their file names above. The program's own file is left
# out: its About box names these parts in words.)
signatures=(
  "deflate 1.|zlib"
  "PCRE2_|pcre2"
  "FreeType|freetype"
  "libpng version|libpng"
  "harfbuzz|harfbuzz-ng"
  "md4c.c|md4c"
  "libjpeg-turbo version|libjpeg"
)
while read -r file; do
  for signature in "${signatures[@]}"; do
    text=${signature%%|*} component=${signature#*|}
    if grep -qaF -- "$text" "$dir/$file"; then
      awk -F'\t' -v f="$file" -v c="$component" '$1 == f && ($2 == c || index($2, c " ") == 1) { found = 1 } END { exit !found }' "$list" ||
        fail "$file carries $component (it holds \"$text\") but LIST.txt does not say so"
    fi
  done
done < <(cd "$dir" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) ! -iname 'barrel-weight-calculator.exe' | sed 's|^\./||' | sort)

if [ $failures -ne 0 ]; then
  echo "licence check: $failures faults" >&2
  exit 1
fi
echo "Licences: every one of $(cut -f1 "$list" | sort -u | wc -l) shipped files is listed with its $(cut -f2 "$list" | sort -u | wc -l) components, and every text is there"
