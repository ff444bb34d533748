#!/usr/bin/env bash
# Runs a downloads-screen script on the headless app, online against lumivale-devcloud and
# with a real lumivale-content-server on 127.0.0.1 (discovery on 127.255.255.255, ports the
# system chooses), the server's folder imported from the small demo media.
#   content-server-e2e.sh --demo-media DIR [--no-packaged-media] [--rate-limit B/S] DEVCLOUD SERVER APP SOURCE_DIR SCRIPT [APP ARGS...]
# DIR is the small demo media the build makes (build/test/demo-media).
# The app's media folder holds the brand files and the demo catalogue, whose media and
# thumbnail addresses point at the server (so downloads stay on loopback) and whose tag
# pictures have no web address. With --no-packaged-media it holds no packaged media or
# thumbnails at all: whatever plays or shows must have come into the store.
set -euo pipefail

PACKAGED=1 RATE=0 DEMO=""
while [ $# -gt 0 ]; do
  case "$1" in
    --demo-media) DEMO=$2; shift 2 ;;
    --no-packaged-media) PACKAGED=0; shift ;;
    --rate-limit) RATE=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 5 ]; then
  echo "usage: $0 --demo-media DIR [--no-packaged-media] [--rate-limit B/S] DEVCLOUD SERVER APP SOURCE_DIR SCRIPT [APP ARGS...]" >&2
  exit 2
fi
DEVCLOUD=$1 SERVER=$2 APP=$3 SRC=$4 SCRIPT=$5
shift 5
[ -n "$DEMO" ] && [ -f "$DEMO/StaticData/out.json" ] || { echo "no demo media in '$DEMO' (the test build makes it)" >&2; exit 2; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-cs-e2e-XXXXXX")
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$TMP"
}
trap cleanup EXIT

# The clinic's folder, filled in one command.
"$SERVER" import --root "$TMP/root" --catalogue "$DEMO/StaticData/out.json" --brand demo >/dev/null
mkfifo "$TMP/out"
"$SERVER" serve --root "$TMP/root" --brand demo --bind 127.0.0.1 --data-port 0 \
  --discovery-bind 127.255.255.255 --discovery-port 0 --rate-limit "$RATE" >"$TMP/out" 2>"$TMP/serve.log" &
SERVER_PID=$!
exec 3<"$TMP/out"
read -r -t 30 DISCOVERY <&3 || { echo "the content server did not start:" >&2; cat "$TMP/serve.log" >&2; exit 1; }
read -r -t 30 SERVING <&3 || { echo "the content server did not start:" >&2; cat "$TMP/serve.log" >&2; exit 1; }
DISCOVERY_PORT=${DISCOVERY##*:}
DATA=${SERVING#serving http://}
DATA=${DATA%%/*}
DATA_PORT=${DATA##*:}
case "$DATA" in 127.*) ;; *) echo "unexpected content-server address: $SERVING" >&2; exit 1 ;; esac
# The request log goes on in the background (the fifo must keep being read).
cat <&3 >"$TMP/requests.log" &

MEDIA="$TMP/media"
mkdir -p "$MEDIA/StaticData"
for f in "$SRC/assets"/*; do [ "$(basename "$f")" = StaticData ] || ln -s "$f" "$MEDIA/"; done
# The small demo media win over full-size ones that ./run.sh made in assets/.
for f in MainMenu.mp4 Intro.mp4 Static; do [ -e "$DEMO/$f" ] && ln -sfn "$DEMO/$f" "$MEDIA/$f"; done
if [ "$PACKAGED" = 1 ]; then
  ln -s "$DEMO/StaticData/Audio" "$MEDIA/StaticData/Audio"
  ln -s "$DEMO/StaticData/Thumb" "$MEDIA/StaticData/Thumb"
fi
BASE="http://$DATA/content"
jq --arg base "$BASE" '
  def point($kind): with_entries(.value.Url = "\($base)/\($kind)/\(.key)/data" | .value.ThumbnailUrl = "\($base)/\($kind)/\(.key)/thumb");
  (if .TagDict then .TagDict |= map_values(del(.ThumbnailUrl, .IconUrl)) else . end)
  | (if .VideoDict then .VideoDict |= point("video") else . end)
  | (if .AudioDict then .AudioDict |= point("audio") else . end)
  | (if .GuideDict then .GuideDict |= point("guide") else . end)' \
  "$DEMO/StaticData/out.json" >"$MEDIA/StaticData/out.json"

export LV_E2E_SETTINGS="\"ContentServerDiscoveryPort\":$DISCOVERY_PORT,\"ContentServerDataPort\":$DATA_PORT"
set +e
"$SRC/tests/app/with-devcloud.sh" "$DEVCLOUD" "$APP" "$SRC" "$SCRIPT" --media-dir "$MEDIA" "$@"
RC=$?
set -e
if [ "$RC" != 0 ]; then
  echo "--- content server requests ---" >&2
  tail -n 40 "$TMP/requests.log" >&2 || true
fi
exit $RC
