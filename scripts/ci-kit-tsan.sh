#!/usr/bin/env bash
# The asset kit paints on several threads: build it with clang's
# ThreadSanitizer and generate the whole pack once. Any report fails.
# BUILD_DIR (default build-ci-kit-tsan) is the tree; JOBS the thread count.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-ci-kit-tsan}
JOBS=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$BUILD_DIR" --target assetkit -j"$JOBS"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Threads outnumber cores on small machines on purpose: more interleavings.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$PWD/scripts/kit-tsan.supp" \
  "$BUILD_DIR/tools/assetkit/assetkit" --out "$out" --manifest tools/assetkit/manifest.json --jobs 8
