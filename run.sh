#!/usr/bin/env bash
# Installs what is missing, builds the release build, starts the local cloud stand-in with a
# demo account, and starts Lumivale (the headset build of the demo brand unless told
# otherwise). Flags pass through to the app, e.g.
#   ./run.sh --form-factor phone
#   ./run.sh --brand serene
#   ./run.sh --headless --dump-ui
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
ninja -C "$BUILD" lumivale lumivale-devcloud lumivale-demogen >"$BUILD/build.log" 2>&1 || { tail -n 40 "$BUILD/build.log"; echo "build failed (whole log: $BUILD/build.log)"; exit 1; }
# The demo media of the app's media folder (assets/); made once, then only what changed.
scripts/make-demo-content --generator "$BUILD/tools/demogen/lumivale-demogen"

DATA="${XDG_DATA_HOME:-$HOME/.local/share}/lumivale"
CLOUD="$DATA/devcloud"
mkdir -p "$CLOUD"
DEVCLOUD="$BUILD/tools/devcloud/lumivale-devcloud"
BRANDS=()
for b in assets/brands/*.json; do BRANDS+=(--api-key-file "$b"); done

# The demo account: e-mail printed, password kept in an owner-only file.
"$DEVCLOUD" seed-demo --data "$CLOUD" --brand-file assets/brands/demo.json

# The stand-in on a port the system chooses; its first line names it.
FIFO=$(mktemp -u)
mkfifo "$FIFO"
"$DEVCLOUD" serve --data "$CLOUD" "${BRANDS[@]}" --port 0 --quiet >"$FIFO" 2>"$CLOUD/serve.log" &
CLOUD_PID=$!
trap 'kill "$CLOUD_PID" 2>/dev/null || true; rm -f "$FIFO"' EXIT
read -r FIRST <"$FIFO"
ADDRESS="${FIRST#listening on }"

# Build settings that point the app at the stand-in instead of the real services.
SETTINGS="$CLOUD/build-settings.json"
if [ -f assets/settings/build.json ] && command -v jq >/dev/null; then
  jq --arg a "$ADDRESS" '.FirebaseUrl = ($a + "/{0}") | .IdentityUrl = $a | .SecureTokenUrl = $a' \
    assets/settings/build.json >"$SETTINGS"
else
  printf '{"FirebaseUrl":"%s/{0}","IdentityUrl":"%s","SecureTokenUrl":"%s"}\n' "$ADDRESS" "$ADDRESS" "$ADDRESS" >"$SETTINGS"
fi
echo "Local cloud stand-in at $ADDRESS"

"$BUILD/src/app/lumivale" --settings "$SETTINGS" "$@"
