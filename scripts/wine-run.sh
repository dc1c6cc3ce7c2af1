#!/usr/bin/env bash
# Runs a Windows program under Wine with the environment it was given. Wine
# keeps the variables whose names start with QT_ from its programs unless
# they come as WINEQT_..., so each is handed on that way.
while IFS= read -r var; do
  case $var in QT_*) export "WINE$var=${!var}" ;; esac
done < <(compgen -e)
exec "${WINELOADER:-/usr/lib/wine/wine64}" "$@"
