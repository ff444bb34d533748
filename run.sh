#!/usr/bin/env bash
# Installs what is missing, builds the release build, makes the demo media, starts the local
# cloud stand-in with a demo account (for every shipped brand), and starts Lumivale (the
# headset build of the demo brand unless told otherwise). Flags pass through to the app, e.g.
#   ./run.sh --form-factor phone
#   ./run.sh --brand serene
#   ./run.sh --headless --dump-ui
#   ./run.sh --settings my-build.json     # your cloud addresses: no stand-in is started
#   ./run.sh --content-server             # also a content server with the demo media, on loopback
# Several ./run.sh at once share one stand-in (a headset and a phone window side by side).
set -euo pipefail
cd "$(dirname "$0")"
step() { printf '==> %s\n' "$*"; }

scripts/install-deps

BUILD=build/release
step "Release build ($BUILD)"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
# ninja's [done/total] on one line; the whole output in the log.
set +e
NINJA_STATUS='[%f/%t] ' ninja -C "$BUILD" lumivale lumivale-devcloud lumivale-demogen lumivale-content-server 2>&1 | tee "$BUILD/build.log" |
  while IFS= read -r line; do
    case "$line" in \[*/*\]*) printf '\r    %s' "${line%%]*}]" ;; esac
  done
status=${PIPESTATUS[0]}
set -e
printf '\n'
if [ "$status" -ne 0 ]; then
  tail -n 40 "$BUILD/build.log"
  echo "build failed (whole log: $BUILD/build.log)"
  exit 1
fi

# The demo media of the app's media folder (assets/); made once, then only what changed (the
# script says what it is making).
step "Demo media"
# One maker at a time (a second ./run.sh says it waits, then finds the media made).
mkdir -p "$BUILD"
MAKE_MEDIA=(scripts/make-demo-content --generator "$BUILD/tools/demogen/lumivale-demogen")
set +e
flock -n -E 75 "$BUILD/.demo-media.lock" "${MAKE_MEDIA[@]}"
status=$?
if [ "$status" -eq 75 ]; then
  echo "    another run is making the demo media; waiting for it to finish"
  flock "$BUILD/.demo-media.lock" "${MAKE_MEDIA[@]}"
  status=$?
fi
set -e
[ "$status" -eq 0 ] || { echo "the demo media could not be made (see above)"; exit 1; }

step "Lumivale ${*:-}"
exec scripts/start-app "$BUILD" "$@"
