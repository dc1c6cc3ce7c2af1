#!/usr/bin/env bash
# Makes the pictures of docs/ that show the window: builds the picture
# program (docs/shots) and runs it on an X server of its own for each look,
# the default look and qt6ct's "darker" scheme, as tests/x11-session.sh
# gives them, writing into docs/ under the names the README shows.
#
#   scripts/screenshots.sh [PICTURE...]
#
# PICTURE is marks, table-menu, details, details-printed, results-table or
# look; none names them all. BWC_BUILD_DIR is the build to use (build/test,
# the test suite's, unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${SHOT_PACKAGES[@]}"

all=(marks table-menu details details-printed results-table look)
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${all[@]}")
for picture in "${wanted[@]}"; do
  [[ " ${all[*]} " == *" $picture "* ]] || { echo "no picture $picture (one of: ${all[*]})" >&2; exit 2; }
done

build=${BWC_BUILD_DIR:-build/test}
[ -f "$build/build.ninja" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBWC_WERROR=ON
cmake --build "$build" --target bwc_docs_shots
shots=$(realpath "$build")/docs/bwc_docs_shots
# The fonts the tests see, wherever the machine has more: the pictures do not
# change with the desktop's fonts.
fonts=$(realpath "$build")/tests/fontconfig/declared/fonts.conf
[ ! -f "$fonts" ] || export FONTCONFIG_FILE=$fonts

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The page goes to a file: no print server of the machine's is asked, as in
# the tests (tests/CMakeLists.txt).
export CUPS_SERVER=$work/no-server.sock CUPS_SERVERROOT=$work PRINTER= LPDEST=

# The program's arguments for one look ("default" or "dark"): a picture and
# its file, pair by pair.
pairs() {
  local look=$1 picture
  for picture in "${wanted[@]}"; do
    case $picture in
      marks)
        for mark in comma empty rlo wide-bore; do
          echo "marks-$mark" "docs/marks-$look-$mark.png"
        done ;;
      details|results-table|look) echo "$picture" "docs/$picture-$look.png" ;;
      # One look shows them: the menu's items, and a page that no look
      # changes.
      table-menu) [ "$look" != default ] || echo table-menu docs/table-menu.png ;;
      details-printed) [ "$look" != default ] || echo details-printed "$work/details.pdf" ;;
    esac
  done
}

for look in default dark; do
  theme=()
  [ "$look" = default ] || theme=(--qt6ct darker Fusion)
  read -r -a args <<<"$(pairs "$look" | tr '\n' ' ')"
  [ ${#args[@]} -gt 0 ] || continue
  bash tests/x11-session.sh --bus "${theme[@]}" -- "$shots" "${args[@]}"
done
if [ -f "$work/details.pdf" ]; then
  pdftoppm -r 80 -png -singlefile "$work/details.pdf" docs/details-printed
  echo docs/details-printed.png
fi
