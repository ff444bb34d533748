#!/usr/bin/env bash
# Saves the music screenshots of docs/ (docs/music-*-vr.png, -phone.png) by walking the music
# scripts on the demo media up to their last "# screenshot: NAME" mark, taking a picture at
# every mark. Not a test; run from the source folder after ./run.sh has made the demo media:
#   tests/app/music-screenshots.sh DEVCLOUD APP [DEMO_MEDIA (default: assets)]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 DEVCLOUD APP [DEMO_MEDIA]" >&2
  exit 2
fi
DEVCLOUD=$1 APP=$2 DEMO=$(cd "${3:-assets}" && pwd)
SRC=$(cd "$(dirname "$0")/../.." && pwd)
TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-music-shots-XXXXXX")
trap 'rm -rf "$TMP"' EXIT
for ff in vr phone; do
  # The demo media's tracks are longer than the test media's: their times are not checked.
  awk -v ff="$ff" -v docs="$SRC/docs" '
    /^# screenshot: / { print "wait 1"; print "screenshot " docs "/" $3 "-" ff ".png"; last = NR; next }
    /Times\/(Elapsed|Remaining)/ { next }
    { print }
  ' "$SRC/tests/app/scripts/music-$ff.lvs" >"$TMP/all.lvs"
  last=$(grep -n '^screenshot ' "$TMP/all.lvs" | tail -n 1 | cut -d: -f1)
  head -n "$last" "$TMP/all.lvs" >"$TMP/music-$ff.lvs"
  "$SRC/tests/app/menus-e2e.sh" "$DEVCLOUD" "$APP" "$SRC" "$DEMO" "$TMP/music-$ff.lvs" --form-factor "$ff"
done
