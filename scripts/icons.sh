#!/usr/bin/env bash
# Renders the program's icon (data/<id>.svg, the one drawing of it) into the
# PNG sizes under data/icons/ that are committed beside it: the window icon
# and the desktop's hicolor theme use them, so neither the build nor the
# running program needs an SVG renderer. Run it after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${ICON_PACKAGES[@]}"
entries=(data/*.desktop)
[ ${#entries[@]} -eq 1 ] || { echo "expected one desktop entry in data/" >&2; exit 1; }
id=$(basename "${entries[0]}" .desktop)
for size in "${ICON_SIZES[@]}"; do
  mkdir -p "data/icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "data/icons/${size}x${size}/$id.png" "data/$id.svg"
done
ls -l data/icons/*/"$id.png"
