#!/usr/bin/env bash
# Runs a catalogue-screen script through with-devcloud.sh on a media folder of its own: the
# demo media of the build folder (catalogue, media, thumbnails and the pictures the image
# cache would otherwise fetch) and the brands, themes and settings of the source tree.
#   menus-e2e.sh DEVCLOUD APP SOURCE_DIR DEMO_MEDIA SCRIPT [APP ARGS...]
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 DEVCLOUD APP SOURCE_DIR DEMO_MEDIA SCRIPT [APP ARGS...]" >&2
  exit 2
fi
DEVCLOUD=$1 APP=$2 SRC=$3 DEMO=$4 SCRIPT=$5
shift 5
[ -f "$DEMO/StaticData/out.json" ] || { echo "no demo media in $DEMO (the build makes it)" >&2; exit 2; }

MEDIA=$(mktemp -d "${TMPDIR:-/tmp}/lv-menus-media-XXXXXX")
trap 'rm -rf "$MEDIA"' EXIT
for f in "$DEMO"/*; do ln -s "$f" "$MEDIA/"; done
for f in "$SRC"/assets/*; do [ -e "$MEDIA/$(basename "$f")" ] || ln -s "$f" "$MEDIA/"; done

"$SRC/tests/app/with-devcloud.sh" "$DEVCLOUD" "$APP" "$SRC" "$SCRIPT" --media-dir "$MEDIA" "$@"
