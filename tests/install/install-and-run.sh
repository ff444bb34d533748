#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the installed tree elsewhere and runs the
# programs from there, away from the source and build trees: they must find their media
# folder from where they sit.
#   install-and-run.sh BUILD_DIR SCRATCH_DIR SETTINGS_FILE
set -euo pipefail
BUILD=$1 SCRATCH=$2 SETTINGS=$3
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
cmake --install "$BUILD" --prefix "$SCRATCH/first" >"$SCRATCH/install.log"
mv "$SCRATCH/first" "$SCRATCH/moved"
BIN="$SCRATCH/moved/bin"
for p in lumivale lumivale-devcloud lumivale-content-server; do
  [ -x "$BIN/$p" ] || { echo "not installed: bin/$p"; exit 1; }
done
# A brand only the installed media folder has: the app must read that folder, not the
# source tree's.
SHARE="$SCRATCH/moved/share/lumivale"
sed 's/"BrandId"[[:space:]]*:[[:space:]]*"[^"]*"/"BrandId": "installed"/' "$SHARE/brands/demo.json" >"$SHARE/brands/installed.json"
unset LUMIVALE_MEDIA_DIR
cd "$SCRATCH"
"$BIN/lumivale-devcloud" --help >/dev/null
"$BIN/lumivale-content-server" --help >/dev/null
"$BIN/lumivale" --headless --dump-ui --brand installed --data-dir "$SCRATCH/data" --cache-dir "$SCRATCH/cache" \
  --settings "$SETTINGS" >"$SCRATCH/dump.txt" 2>&1 || { cat "$SCRATCH/dump.txt"; echo "the installed app failed"; exit 1; }
# The start scene: the brand and its themes were read from the installed folder.
grep -q "scene start" "$SCRATCH/dump.txt" || { cat "$SCRATCH/dump.txt"; echo "no start scene in the dump"; exit 1; }
echo "installed programs run from $SCRATCH/moved"
rm -rf "$SCRATCH"
