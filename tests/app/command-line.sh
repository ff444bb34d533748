#!/usr/bin/env bash
# The app's command line as a user meets it, one process per check: --seconds ends a run,
# a missing media folder is named, no display gives one plain message, a damaged settings
# file is moved aside (said once) and the app starts with defaults; in a window on a private
# Xvfb (when there is one): --screenshot writes the window's frame, the title is the brand's
# name and --dev adds the frame rate.
#   command-line.sh APP SOURCE_DIR
set -euo pipefail
APP=$1 SRC=$2
TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-command-line-XXXXXX")
XVFB="" RUNNING=""
cleanup() {
  [ -n "$RUNNING" ] && kill "$RUNNING" 2>/dev/null && wait "$RUNNING" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$SRC/tests/app/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
COMMON=(--data-dir "$TMP/data" --cache-dir "$TMP/cache" --settings "$SRC/tests/app/loopback-settings.json")

# --seconds ends a headless run (bounded here: it used to run for ever).
timeout 60 "$APP" --headless "${COMMON[@]}" --seconds 0.5 >"$TMP/out" 2>&1 || fail "--seconds 0.5: exit $? $(tail -n 5 "$TMP/out")"

# A missing media folder is named, not taken for an unknown brand.
rc=0
"$APP" --headless "${COMMON[@]}" --media-dir "$TMP/nowhere" --seconds 0.1 >"$TMP/out" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "--media-dir: exit $rc"
grep -q "The media folder $TMP/nowhere does not exist (--media-dir)" "$TMP/out" || fail "--media-dir: $(cat "$TMP/out")"

# No display: one message that says what to do.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$APP" "${COMMON[@]}" >"$TMP/out" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "no display: exit $rc"
grep -qx "The window cannot be opened: no display reachable (DISPLAY and WAYLAND_DISPLAY are unset). Try ./run.sh --headless" \
  "$TMP/out" || fail "no display: $(cat "$TMP/out")"

# A damaged settings file: moved aside, said once, defaults; the next start is quiet.
mkdir -p "$TMP/damaged"
head -c 8192 /dev/zero | tr '\0' 'Z' >"$TMP/damaged/settings.db"
"$APP" --headless --data-dir "$TMP/damaged" --cache-dir "$TMP/cache" --settings "$SRC/tests/app/loopback-settings.json" \
  --seconds 0.5 >"$TMP/out" 2>&1 || fail "damaged settings: exit $? $(tail -n 5 "$TMP/out")"
[ "$(grep -c "settings.db was damaged" "$TMP/out")" = 1 ] || fail "damaged settings: $(cat "$TMP/out")"
ls "$TMP/damaged"/settings.db.damaged-* >/dev/null 2>&1 || fail "damaged settings: nothing kept aside"
"$APP" --headless --data-dir "$TMP/damaged" --cache-dir "$TMP/cache" --settings "$SRC/tests/app/loopback-settings.json" \
  --seconds 0.5 >"$TMP/out" 2>&1 || fail "after the damaged settings: exit $?"
grep -q "damaged" "$TMP/out" && fail "the next start still reports damage: $(cat "$TMP/out")"

# In a window: a private X display, when there is one.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "window checks skipped: no Xvfb or xdotool"
  exit 0
fi
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || fail "Xvfb gave no display: $(cat "$TMP/xvfb.log")"
export DISPLAY=":$(head -n 1 "$TMP/display")"

# --screenshot from the window's frame, then the run ends by itself.
timeout 120 "$APP" "${COMMON[@]}" --form-factor phone --screenshot "$TMP/shot.png" >"$TMP/out" 2>&1 ||
  fail "--screenshot in a window: exit $? $(tail -n 5 "$TMP/out")"
[ "$(head -c 8 "$TMP/shot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "--screenshot: no PNG"
# 480x1040: the phone window's default size (a 9:19.5 phone), from the PNG header.
[ "$(od -An -tx1 -j16 -N8 "$TMP/shot.png" | tr -d ' \n')" = 000001e000000410 ] || fail "--screenshot: not the window's size"
# --screen sets the phone's shape (a 4:3 tablet here, 600x800).
timeout 120 "$APP" "${COMMON[@]}" --form-factor phone --screen 600x800 --screenshot "$TMP/shot.png" >"$TMP/out" 2>&1 ||
  fail "--screen 600x800: exit $? $(tail -n 5 "$TMP/out")"
[ "$(od -An -tx1 -j16 -N8 "$TMP/shot.png" | tr -d ' \n')" = 0000025800000320 ] || fail "--screen 600x800: not the window's size"
for bad in 600 600x 0x800 60x800 600x90000 6a0x800; do
  "$APP" "${COMMON[@]}" --form-factor phone --screen "$bad" --seconds 0.1 >"$TMP/out" 2>&1 && fail "--screen $bad was accepted"
  grep -q "expected WxH" "$TMP/out" || fail "--screen $bad: no reason given: $(cat "$TMP/out")"
done

# The title: the brand's name, with --dev the frame rate once a second has passed.
"$APP" "${COMMON[@]}" --brand serene --dev --seconds 30 >"$TMP/out" 2>&1 &
RUNNING=$!
title=""
# Until the title shows a rate or the run ends (a loaded machine may take a while to open it).
while kill -0 "$RUNNING" 2>/dev/null; do
  title=$(xdotool search --name '^Serene Harbor' getwindowname %@ 2>/dev/null | head -n 1 || true)
  case "$title" in *" fps)") break ;; esac
  sleep 0.1
done
case "$title" in "Serene Harbor ("*" fps)") ;; *) fail "window title: '$title'" ;; esac
echo "command line: ok"
