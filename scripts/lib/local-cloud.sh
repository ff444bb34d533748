# shellcheck shell=bash
# The local cloud stand-in (lumivale-devcloud) shared by every run that uses one data folder:
# the first run seeds the demo account in the project of every shipped brand and starts the
# stand-in, later runs join it, and the last one to leave stops it. Sourced by ./run.sh and
# the window walk of the tests.
#
#   local_cloud_up DIR DEVCLOUD SOURCE_DIR   # sets LC_ADDRESS, LC_SETTINGS, LC_EMAIL, LC_PASSWORD_FILE
#   local_cloud_down                         # stops the stand-in unless another run still uses it
#
# DIR is the stand-in's data folder (accounts, database, the demo password file); the
# run's bookkeeping (address, process id, locks) lives in DIR/session.

local_cloud_up() {
  local dir=$1 devcloud=$2 src=$3
  LC_DIR=$dir
  local session="$dir/session"
  mkdir -p "$session"
  chmod 700 "$dir" "$session"
  # Every run that uses the stand-in holds this lock shared for as long as it runs.
  exec {LC_USERS_FD}>"$session/users.lock"
  flock -s "$LC_USERS_FD"
  local start_fd
  exec {start_fd}>"$session/start.lock"
  flock -x "$start_fd"

  local pid="" address=""
  [ -f "$session/serve.pid" ] && pid=$(cat "$session/serve.pid")
  [ -f "$session/address" ] && address=$(cat "$session/address")
  if [ -z "$pid" ] || [ -z "$address" ] || ! kill -0 "$pid" 2>/dev/null; then
    # Not running: seed every brand (the stand-in holds its data folder while it serves).
    local brands=() b out=""
    for b in "$src"/assets/brands/*.json; do
      brands+=(--api-key-file "$b")
      out=$("$devcloud" seed-demo --data "$dir" --brand-file "$b") || { flock -u "$start_fd"; return 1; }
    done
    printf '%s\n' "$out" >"$session/account"
    rm -f "$session/address" "$session/serve.pid"
    # Port 0: the system chooses; the first line the stand-in prints names it.
    : >"$session/serve.out"
    "$devcloud" serve --data "$dir" "${brands[@]}" --port 0 --quiet >"$session/serve.out" 2>"$session/serve.log" &
    pid=$!
    local tries=0
    until grep -q '^listening on ' "$session/serve.out" 2>/dev/null; do
      if ! kill -0 "$pid" 2>/dev/null || [ $tries -ge 300 ]; then
        echo "the local cloud stand-in did not start:" >&2
        cat "$session/serve.log" >&2
        kill "$pid" 2>/dev/null || true
        flock -u "$start_fd"
        return 1
      fi
      tries=$((tries + 1))
      sleep 0.1
    done
    address=$(sed -n 's/^listening on //p' "$session/serve.out" | head -n 1)
    echo "$pid" >"$session/serve.pid"
    echo "$address" >"$session/address"
  fi

  LC_ADDRESS=$address
  LC_EMAIL=$(sed -n 's/^demo account: //p' "$session/account")
  LC_PASSWORD_FILE=$(sed -n 's/^password file: //p' "$session/account")
  # Build settings that point the app at the stand-in instead of the real services.
  LC_SETTINGS="$session/build-settings.json"
  if [ -f "$src/assets/settings/build.json" ] && command -v jq >/dev/null; then
    jq --arg a "$address" '.FirebaseUrl = ($a + "/{0}") | .IdentityUrl = $a | .SecureTokenUrl = $a' \
      "$src/assets/settings/build.json" >"$LC_SETTINGS.tmp"
  else
    printf '{"FirebaseUrl":"%s/{0}","IdentityUrl":"%s","SecureTokenUrl":"%s"}\n' "$address" "$address" "$address" \
      >"$LC_SETTINGS.tmp"
  fi
  mv "$LC_SETTINGS.tmp" "$LC_SETTINGS"
  flock -u "$start_fd"
  exec {start_fd}>&-
}

local_cloud_down() {
  [ -n "${LC_USERS_FD:-}" ] || return 0
  local session="$LC_DIR/session" start_fd
  exec {start_fd}>"$session/start.lock"
  flock -x "$start_fd"
  # The lock turns exclusive only when no other run holds it.
  if flock -x -n "$LC_USERS_FD"; then
    local pid
    pid=$(cat "$session/serve.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
      local tries=0
      while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
    fi
    rm -f "$session/serve.pid" "$session/address"
  fi
  exec {LC_USERS_FD}>&-
  LC_USERS_FD=""
  flock -u "$start_fd"
  exec {start_fd}>&-
}
