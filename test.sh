#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UBSan) and runs
# every test through CTest. The last line is CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DLV_SANITIZE=ON -DLV_WERROR=ON -DLV_BENCH=ON >/dev/null
ninja -C "$BUILD"
# Tests talk to loopback only: anything that would leave the machine goes to a closed
# loopback port instead (no name lookups either), while 127.0.0.1 stays direct.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9
export ALL_PROXY=http://127.0.0.1:9 no_proxy=127.0.0.1,localhost,::1 NO_PROXY=127.0.0.1,localhost,::1
# The app's UDP layer refuses datagrams to anything outside 127.0.0.0/8 (content-server discovery).
export LV_NET_LOOPBACK_ONLY=1
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
cd "$BUILD"
set +e
ctest --output-on-failure -j "$(nproc)" "$@" >ctest.log 2>&1
status=$?
set -e
# Show failures and their output, not the passing tests; the summary comes last.
grep -v -E '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|Start +[0-9]+: )' ctest.log | grep -v 'tests passed' || true
grep -E 'tests passed|No tests were found' ctest.log | tail -n 1
exit "$status"
