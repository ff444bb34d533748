#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts Lumivale.
# Flags pass through to the app (see README), e.g. ./run.sh --headless --dump-ui
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
if [ -x scripts/make-demo-content ]; then scripts/make-demo-content; fi
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
ninja -C "$BUILD" lumivale >/dev/null
exec "$BUILD/src/app/lumivale" --headless --dump-ui "$@"
