#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole suite.
# BUILD_DIR (default build) and BUILD_TYPE (default Release) pick the tree;
# arguments are extra CMake options, e.g. ./scripts/test.sh -DSD_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-Release}
jobs=$(nproc)
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
cmake --build "$BUILD_DIR" -j"$jobs"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$jobs"
