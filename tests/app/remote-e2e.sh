#!/usr/bin/env bash
# Remote management end to end, against lumivale-devcloud on 127.0.0.1 (its request log on):
#   remote-e2e.sh on  DEVCLOUD APP SOURCE_DIR DEMO_MEDIA   the switch on: a caregiver's commands
#       start a scenic video on the signed-in headset and bring it back to the menu with
#       escape, then an interactive experience, escaped too; the device's activity log then
#       holds both.
#   remote-e2e.sh off DEVCLOUD APP SOURCE_DIR DEMO_MEDIA   the switch off (the default): the
#       same sign-in, a video played and left; no request reaches the user's devices.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 on|off DEVCLOUD APP SOURCE_DIR DEMO_MEDIA" >&2; exit 2; }
MODE=$1 DEVCLOUD=$2 APP=$3 SRC=$4 DEMO=$5
BRAND="$SRC/assets/brands/demo.json"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-remote-XXXXXX")
CLOUD_PID="" APP_PID=""
cleanup() {
  for p in "$APP_PID" "$CLOUD_PID"; do
    if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; fi
  done
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -f "$TMP/app.log" ] && tail -n 20 "$TMP/app.log" >&2; exit 1; }

# The media folder: the demo media and the source tree's brands, themes and keyboard words.
mkdir "$TMP/media"
for f in "$DEMO"/*; do ln -s "$f" "$TMP/media/"; done
for f in "$SRC"/assets/*; do [ -e "$TMP/media/$(basename "$f")" ] || ln -s "$f" "$TMP/media/"; done

PROJECT=$(sed -n 's/.*"FirebaseProjectID"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$BRAND")
umask 077
printf 'care-password-1\n' >"$TMP/password"
"$DEVCLOUD" add-user --data "$TMP/cloud" --email care@example.com --password-file "$TMP/password" \
  --display-name "Care" --project "$PROJECT" >/dev/null
mkfifo "$TMP/out"
"$DEVCLOUD" serve --data "$TMP/cloud" --api-key-file "$BRAND" --bind 127.0.0.1 --port 0 >"$TMP/out" 2>"$TMP/serve.log" &
CLOUD_PID=$!
exec 3<"$TMP/out"
read -r -t 30 FIRST <&3 || fail "the stand-in did not start: $(cat "$TMP/serve.log")"
URL="${FIRST#listening on }"
case "$URL" in http://127.*) ;; *) fail "unexpected stand-in address: $FIRST" ;; esac
SWITCH=false
[ "$MODE" = on ] && SWITCH=true
printf '{"ContentProjectId":"lumivale-content","FirebaseUrl":"%s/{0}","IdentityUrl":"%s","SecureTokenUrl":"%s","ContentServerBroadcast":"127.255.255.255","RemoteManagement":%s}\n' \
  "$URL" "$URL" "$URL" "$SWITCH" >"$TMP/settings.json"

care() { "$DEVCLOUD" "$1" --url "$URL" --brand-file "$BRAND" --email care@example.com --password-file "$TMP/password" "${@:2}"; }
# Waits (at most 60 s) until the caregiver's view of the devices matches a pattern.
wait_for() {
  local pattern=$1 i
  for i in $(seq 300); do
    care devices >"$TMP/devices" 2>&1 || true
    grep -qE "$pattern" "$TMP/devices" && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the app ended while waiting for: $pattern"
    sleep 0.2
  done
  fail "the caregiver never saw: $pattern (last: $(cat "$TMP/devices"))"
}

# Waits (at most 60 s) until the app's script has printed a line (what the user did).
wait_user() {
  local i
  for i in $(seq 300); do
    grep -qxF "$1" "$TMP/app.log" && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the app ended while waiting for: $1"
    sleep 0.2
  done
  fail "the app never said: $1"
}

"$APP" --headless --data-dir "$TMP/data" --cache-dir "$TMP/cache" --media-dir "$TMP/media" --settings "$TMP/settings.json" \
  --script "$SRC/tests/app/scripts/remote-$MODE-vr.lvs" >"$TMP/app.log" 2>&1 &
APP_PID=$!

if [ "$MODE" = on ]; then
  # The headset registers itself at sign-in and reports the menu.
  wait_for '^  showing: idle'
  DEVICE=$(sed -n 's/^device \([0-9a-f]*\) .*/\1/p' "$TMP/devices" | head -n 1)
  [ -n "$DEVICE" ] || fail "no device id in: $(cat "$TMP/devices")"
  care action --device "$DEVICE" --play dawn-lake --music soft-horizons >/dev/null
  # Carried out: the player reports the video, the action is no longer pending.
  wait_for '^  showing: therapeutic, video dawn-lake, music soft-horizons'
  wait_for '^  pending action: no'
  wait_user "user: video looping"
  care action --device "$DEVICE" --escape >/dev/null
  # Back at the menu; then an interactive experience, and escape again.
  wait_for '^  showing: idle'
  care action --device "$DEVICE" --interactive balloon >/dev/null
  wait_for '^  showing: interactive.*, interactive balloon'
  wait_for '^  pending action: no'
  wait_user "user: experience paused"
  care action --device "$DEVICE" --escape >/dev/null
fi
wait "$APP_PID" || { APP_PID=""; fail "the app's script failed"; }
APP_PID=""

if [ "$MODE" = on ]; then
  care device --device "$DEVICE" >"$TMP/device"
  grep -qE '^    .+: therapeutic dawn-lake soft-horizons$' "$TMP/device" || fail "no play in the activity log: $(cat "$TMP/device")"
  grep -qE '^    .+: interactive balloon$' "$TMP/device" || fail "no interactive start in the activity log: $(cat "$TMP/device")"
  grep -q '^  showing: idle' "$TMP/device" || fail "not back at the menu: $(cat "$TMP/device")"
  # A caregiver cannot act on a device that is not the user's, nor name one unsafely.
  care action --device "no-such-device" --escape >/dev/null 2>&1 && fail "an action for an unknown device was written"
  care action --device "../x" --escape >/dev/null 2>&1 && fail "an unsafe device id was accepted"
else
  # Nothing of the switched-off service reached the cloud.
  grep -q 'user_database' "$TMP/serve.log" || fail "the stand-in logged no request of the user (is its log on?)"
  if grep -q 'activeDevices' "$TMP/serve.log"; then fail "the switched-off app touched the devices: $(grep activeDevices "$TMP/serve.log" | head -n 3)"; fi
fi
echo "remote $MODE: ok"
