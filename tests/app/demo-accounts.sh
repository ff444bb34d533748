#!/usr/bin/env bash
# scripts/start-app as ./run.sh runs it, on a fresh data home: the demo account it prints
# signs in to the main scene in every shipped brand; runs at once share one stand-in, which
# stops when the last one leaves; the user's --settings replace the stand-in's.
#   demo-accounts.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
SRC=$1 BUILD=$2
TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-demo-accounts-XXXXXX")
export XDG_DATA_HOME="$TMP/xdg"
# shellcheck source=../../scripts/lib/local-cloud.sh
. "$SRC/scripts/lib/local-cloud.sh"
cleanup() { local_cloud_down; rm -rf "$TMP"; }
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# This shell is one run of the stand-in; each app below is another that joins it.
local_cloud_up "$XDG_DATA_HOME/lumivale/devcloud" "$BUILD/tools/devcloud/lumivale-devcloud" "$SRC"
SERVER=$(cat "$LC_DIR/session/serve.pid")
PASSWORD=$(cat "$LC_PASSWORD_FILE")
[ "$LC_EMAIL" = demo@lumivale.local ] || fail "demo account '$LC_EMAIL'"

for brand in $(cd "$SRC/assets/brands" && ls -- *.json | sed 's/\.json$//'); do
  cat >"$TMP/$brand.lvs" <<LVS
wait-until expect-text StartCanvas/LoginMenu/Title "SIGN IN"
wait-until expect-hidden App/Loading/LoadingVR
type StartCanvas/LoginMenu/Form/EmailField $LC_EMAIL
type StartCanvas/LoginMenu/Form/PasswordField "$PASSWORD"
click StartCanvas/LoginMenu/Form/LoginButton
wait-until expect-scene main
LVS
  out=$("$SRC/scripts/start-app" "$BUILD" --headless --brand "$brand" --data-dir "$TMP/data-$brand" \
    --cache-dir "$TMP/cache-$brand" --script "$TMP/$brand.lvs" 2>&1) || fail "brand $brand: $out"
  case "$out" in *"demo account: $LC_EMAIL"*) ;; *) fail "brand $brand: no account printed: $out" ;; esac
  # The app's run left; this one still holds the stand-in.
  kill -0 "$SERVER" 2>/dev/null || fail "the stand-in stopped while another run used it"
  [ "$(cat "$LC_DIR/session/serve.pid")" = "$SERVER" ] || fail "a second stand-in was started"
done

# The user's build settings are used as given (one --settings reaches the app).
out=$("$SRC/scripts/start-app" "$BUILD" --headless --settings "$LC_SETTINGS" --data-dir "$TMP/data-own" \
  --cache-dir "$TMP/cache-own" --seconds 0.5 2>&1) || fail "--settings: $out"
case "$out" in *"demo account"*) fail "--settings started the stand-in: $out" ;; esac

# The last run to leave stops the stand-in.
local_cloud_down
for _ in $(seq 100); do kill -0 "$SERVER" 2>/dev/null || break; sleep 0.05; done
kill -0 "$SERVER" 2>/dev/null && fail "the stand-in outlived its last run"
echo "demo accounts: ok"
