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
services_start
trap services_stop EXIT

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

# The record library once more under AddressSanitizer and UndefinedBehaviorSanitizer, with the
# fuzz corpus run through it.
fuzz/run_corpus.sh
