# shellcheck shell=bash
# A content server on this machine for one run of the app (./run.sh --content-server): the
# demo media imported into DIR once (later runs copy only what changed), served on loopback
# (HTTP on 127.0.0.1, discovery on 127.255.255.255), on ports the system chooses.
#
#   content_server_up DIR SERVER SOURCE_DIR  # sets CS_DISCOVERY_PORT, CS_DATA_PORT, CS_ROOT
#   content_server_down                      # stops it
#
# The app finds it when its build settings name ContentServerBroadcast 127.255.255.255 and
# those two ports (start-app writes them).

content_server_up() {
  local dir=$1 server=$2 src=$3 brands=() b
  mkdir -p "$dir"
  CS_ROOT="$dir/root"
  # The demo media of the app's media folder (./run.sh makes it).
  "$server" import --root "$CS_ROOT" --catalogue "$src/assets/StaticData/out.json" | tail -n 1 || return 1
  for b in "$src"/assets/brands/*.json; do brands+=(--brand "$(basename "$b" .json)"); done
  : >"$dir/serve.out"
  "$server" serve --root "$CS_ROOT" "${brands[@]}" \
    --bind 127.0.0.1 --data-port 0 --discovery-bind 127.255.255.255 --discovery-port 0 \
    >"$dir/serve.out" 2>"$dir/serve.log" &
  CS_PID=$!
  local tries=0
  until grep -q '^serving ' "$dir/serve.out" 2>/dev/null; do
    if ! kill -0 "$CS_PID" 2>/dev/null || [ $tries -ge 300 ]; then
      echo "the content server did not start:" >&2
      cat "$dir/serve.log" >&2
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
  CS_DISCOVERY_PORT=$(sed -n 's/^discovery on udp:\/\/.*:\([0-9]*\)$/\1/p' "$dir/serve.out")
  CS_DATA_PORT=$(sed -n 's/^serving http:\/\/[^:]*:\([0-9]*\)\/.*/\1/p' "$dir/serve.out")
  echo "Content server at http://127.0.0.1:$CS_DATA_PORT/ (its status page), folder $CS_ROOT"
  echo "  request log: $dir/serve.out"
}

content_server_down() {
  [ -n "${CS_PID:-}" ] || return 0
  kill "$CS_PID" 2>/dev/null || true
  wait "$CS_PID" 2>/dev/null || true
  CS_PID=""
}
