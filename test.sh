#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Services the tests need are
# started here and stopped when the script ends.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
build="${QUENDA_TEST_BUILD:-build-test}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDA_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# shellcheck source=tools/services.sh
source tools/services.sh
# The trap comes first: a start cut short (Ctrl-C, a failure) leaves no server running. An
# interrupt ends the script through exit, so that the EXIT trap runs.
trap services_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Every service must start: without one, its tests would skip and the run would look passed.
services_start --require || { echo "test.sh: the services the tests need did not start" >&2; exit 1; }

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

# The record library once more under AddressSanitizer and UndefinedBehaviorSanitizer, with the
# fuzz corpus run through it.
fuzz/run_corpus.sh
