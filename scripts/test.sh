#!/usr/bin/env bash
# Builds and runs every test: the release build (core, plug-ins, tools, user
# interface under the offscreen platform) and the sanitizer build of all of it
# with its short fuzzing runs. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

status=0
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" --timeout 600 || status=1

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 900 || status=1

if [ $status -ne 0 ]; then echo "test.sh: SOME TESTS FAILED"; else echo "test.sh: all tests passed"; fi
exit $status
