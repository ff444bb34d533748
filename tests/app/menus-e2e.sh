#!/usr/bin/env bash
# Runs a catalogue-screen script through with-devcloud.sh on a media folder of its own: the
# assets of the source tree (linked) and their catalogue without the web addresses of the tag
# pictures (they are not packaged), so that every request stays on loopback.
#   menus-e2e.sh DEVCLOUD APP SOURCE_DIR SCRIPT [APP ARGS...]
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 DEVCLOUD APP SOURCE_DIR SCRIPT [APP ARGS...]" >&2
  exit 2
fi
DEVCLOUD=$1 APP=$2 SRC=$3 SCRIPT=$4
shift 4
ASSETS="$SRC/assets"
[ -f "$ASSETS/StaticData/out.json" ] || { echo "no catalogue in $ASSETS/StaticData" >&2; exit 2; }

MEDIA=$(mktemp -d "${TMPDIR:-/tmp}/lv-menus-media-XXXXXX")
trap 'rm -rf "$MEDIA"' EXIT
for f in "$ASSETS"/*; do [ "$(basename "$f")" = StaticData ] || ln -s "$f" "$MEDIA/"; done
mkdir -p "$MEDIA/StaticData"
for f in "$ASSETS"/StaticData/*; do [ "$(basename "$f")" = out.json ] || ln -s "$f" "$MEDIA/StaticData/"; done
jq 'if .TagDict then .TagDict |= map_values(del(.ThumbnailUrl, .IconUrl)) else . end' \
  "$ASSETS/StaticData/out.json" >"$MEDIA/StaticData/out.json"

"$SRC/tests/app/with-devcloud.sh" "$DEVCLOUD" "$APP" "$SRC" "$SCRIPT" --media-dir "$MEDIA" "$@"
