#!/usr/bin/env bash
# A new user's first sign-in in a real window: on a private Xvfb, scripts/start-app starts the
# app (as ./run.sh does) in both brands and both builds; xdotool clicks the e-mail field, types
# the printed demo account, clicks the password field at once, types the password from the
# printed file and, once the app shows both, clicks Login (demo) or presses Enter (serene), and
# the main scene comes. The app runs an observing script in the window (call Where / call Echo
# tell this driver where the fields are and when to go on); every click and key goes through
# X, the window and the app's input feed.
#   window-walk.sh SOURCE_DIR BUILD_DIR [BRAND:FORM_FACTOR...]
# Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
SRC=$1 BUILD=$2
shift 2
WALKS=("$@")
[ ${#WALKS[@]} -gt 0 ] || WALKS=(demo:vr demo:phone serene:vr serene:phone)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/lv-window-walk-XXXXXX")
export XDG_DATA_HOME="$TMP/xdg" SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$SRC/tests/app/window-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
XVFB="" APP=""
# shellcheck source=../../scripts/lib/local-cloud.sh
. "$SRC/scripts/lib/local-cloud.sh"
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null && wait "$APP" 2>/dev/null
  local_cloud_down
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [ -f "$TMP/app.err" ] && tail -n "${WALK_LOG_LINES:-20}" "$TMP/app.err" >&2
  exit 1
}

# A display of its own: Xvfb writes the number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || fail "Xvfb gave no display: $(cat "$TMP/xvfb.log")"
export DISPLAY=":$(head -n 1 "$TMP/display")"

local_cloud_up "$XDG_DATA_HOME/lumivale/devcloud" "$BUILD/tools/devcloud/lumivale-devcloud" "$SRC"
PASSWORD=$(cat "$LC_PASSWORD_FILE")

walk() {
  local brand=$1 ff=$2 loading=LoadingVR form=StartCanvas/LoginMenu/Form
  [ "$ff" = phone ] && loading=LoadingMobile
  cat >"$TMP/walk.lvs" <<LVS
wait-until 120 expect-text StartCanvas/LoginMenu/Title "SIGN IN"
wait-until 60 expect-hidden App/Loading/$loading
wait-until 60 call ExpectInteractable $form/EmailField
wait-until 60 call ExpectInteractable $form/LoginButton
call Where $form/EmailField
call Where $form/PasswordField
call Where $form/LoginButton
call Echo type-details
wait-until 60 expect-text $form/EmailField/Text "$LC_EMAIL"
wait-until 60 expect-text $form/PasswordField/Text "$(printf '%*s' ${#PASSWORD} '' | tr ' ' '*')"
call Echo click-login
wait-until 120 expect-scene main
call Echo in-main
LVS
  rm -f "$TMP/out"
  mkfifo "$TMP/out"
  "$SRC/scripts/start-app" "$BUILD" --brand "$brand" --form-factor "$ff" --data-dir "$TMP/data-$brand-$ff" \
    --cache-dir "$TMP/cache-$brand-$ff" --script "$TMP/walk.lvs" >"$TMP/out" 2>"$TMP/app.err" &
  APP=$!
  exec 4<"$TMP/out"
  declare -A at=()
  local window="" line reached=0
  while IFS= read -r -t 180 line <&4; do
    case "$line" in
      "where "*)
        read -r _ path x y <<<"$line"
        at[${path##*/}]="$x $y"
        ;;
      type-details)
        window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$(pgrep -P "$APP" -x lumivale | head -n 1)" | head -n 1)
        [ -n "$window" ] || fail "$brand $ff: no window"
        # No window manager runs here: give the window the keyboard as one does on a click.
        timeout 10 xdotool windowfocus --sync "$window" || true
        # As a user does: the password field clicked as soon as the e-mail is typed (the
        # e-mail's last characters once went to no field when the click overtook them).
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window" ${at[EmailField]} click 1 type --delay 15 "$LC_EMAIL"
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window" ${at[PasswordField]} click 1 type --delay 15 "$PASSWORD"
        ;;
      click-login)
        # Login clicked in the demo brand, Enter in the password field in the other.
        if [ "$brand" = demo ]; then
          # shellcheck disable=SC2086
          xdotool mousemove --window "$window" ${at[LoginButton]} click 1
        else
          xdotool key Return
        fi
        ;;
      in-main) reached=1 ;;
      FAILED*) echo "$line" >&2 ;;
    esac
  done
  exec 4<&-
  local rc=0
  wait "$APP" || rc=$?
  APP=""
  [ "$reached" = 1 ] && [ "$rc" = 0 ] || fail "$brand $ff: the main scene was not reached (exit $rc)"
  echo "$brand $ff: signed in, main scene"
}

for w in "${WALKS[@]}"; do walk "${w%%:*}" "${w##*:}"; done
