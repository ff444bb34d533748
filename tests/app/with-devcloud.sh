#!/usr/bin/env bash
# Runs an automation script on the headless app against a fresh lumivale-devcloud on
# 127.0.0.1: a temporary data folder, one account (e2e@example.com, or $LV_E2E_EMAIL) with its
# user record in the brand's project, a second one (e2e-other@example.com) for the scripts that
# sign in as somebody else, and build settings that point the app at the stand-in.
#   with-devcloud.sh [--down] DEVCLOUD APP SOURCE_DIR SCRIPT [APP ARGS...]
# --down stops the stand-in before the app starts, so every request is refused.
set -euo pipefail

DOWN=0
if [ "${1:-}" = "--down" ]; then DOWN=1; shift; fi
if [ $# -lt 4 ]; then
  echo "usage: $0 [--down] DEVCLOUD APP SOURCE_DIR SCRIPT [APP ARGS...]" >&2
  exit 2
fi
DEVCLOUD=$1 APP=$2 SRC=$3 SCRIPT=$4
shift 4
BRAND_FILE="$SRC/assets/brands/demo.json"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-e2e-XXXXXX")
CLOUD_PID=""
cleanup() {
  if [ -n "$CLOUD_PID" ]; then kill "$CLOUD_PID" 2>/dev/null || true; wait "$CLOUD_PID" 2>/dev/null || true; fi
  rm -rf "$TMP"
}
trap cleanup EXIT

PROJECT=$(sed -n 's/.*"FirebaseProjectID"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$BRAND_FILE")
[ -n "$PROJECT" ] || { echo "no FirebaseProjectID in $BRAND_FILE" >&2; exit 2; }

# The account; its password only in an owner-only file (the script types the same test value).
umask 077
printf 'e2e-password-1\n' >"$TMP/password"
"$DEVCLOUD" add-user --data "$TMP/cloud" --email "${LV_E2E_EMAIL:-e2e@example.com}" --password-file "$TMP/password" \
  --display-name "E2E" --project "$PROJECT" >/dev/null
# A second account, for the scripts that sign out and in as somebody else.
if [ "${LV_E2E_EMAIL:-}" != e2e-other@example.com ]; then
  printf 'e2e-password-2\n' >"$TMP/password2"
  "$DEVCLOUD" add-user --data "$TMP/cloud" --email e2e-other@example.com --password-file "$TMP/password2" \
    --display-name "Other" --project "$PROJECT" >/dev/null
fi

# The stand-in on a port the system chooses; its first line names the address.
mkfifo "$TMP/out"
"$DEVCLOUD" serve --data "$TMP/cloud" --api-key-file "$BRAND_FILE" --bind 127.0.0.1 --port 0 --quiet \
  >"$TMP/out" 2>"$TMP/serve.log" &
CLOUD_PID=$!
exec 3<"$TMP/out"
if ! read -r -t 30 FIRST <&3; then
  echo "the stand-in did not start:" >&2
  cat "$TMP/serve.log" >&2
  exit 1
fi
ADDRESS="${FIRST#listening on }"
case "$ADDRESS" in
  http://127.*) ;;
  *) echo "unexpected stand-in address: $FIRST" >&2; exit 1 ;;
esac

# LV_E2E_SETTINGS: more members for the settings (a content server's ports, say).
printf '{"ContentProjectId":"lumivale-content","FirebaseUrl":"%s/{0}","IdentityUrl":"%s","SecureTokenUrl":"%s","ContentServerBroadcast":"127.255.255.255"%s}\n' \
  "$ADDRESS" "$ADDRESS" "$ADDRESS" "${LV_E2E_SETTINGS:+,$LV_E2E_SETTINGS}" >"$TMP/build-settings.json"

if [ "$DOWN" = 1 ]; then
  kill "$CLOUD_PID"
  wait "$CLOUD_PID" 2>/dev/null || true
  CLOUD_PID=""
fi

set +e
"$APP" --headless --script "$SCRIPT" --data-dir "$TMP/data" --cache-dir "$TMP/cache" \
  --settings "$TMP/build-settings.json" "$@"
RC=$?
set -e
exit $RC
