#!/usr/bin/env bash
# Builds the readers' libFuzzer programs with clang (ASan, UBSan with
# float-cast-overflow) and runs each for a bounded time from a seed corpus
# taken from the default pack. A crash leaves its input in the corpus folder
# and fails the script; copy it to tests/fuzz/regressions/<target>/ so the
# suite replays it.
#
#   scripts/ci-fuzz.sh [SECONDS_PER_TARGET] [-runs=N ...extra libFuzzer flags]
# PACK_DIR  the default pack to take seeds from and to play (default build-ci-release/assets)
# FUZZ_DIR  the clang tree (default build-ci-fuzz); WORK_DIR corpora and logs (default $FUZZ_DIR/work)
# JOBS      targets run side by side (default: the number of cores, at most 4)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-60}
shift || true
PACK_DIR=$(realpath "${PACK_DIR:-build-ci-release/assets}")
FUZZ_DIR=${FUZZ_DIR:-build-ci-fuzz}
WORK_DIR=${WORK_DIR:-$FUZZ_DIR/work}
cores=$(nproc)
JOBS=${JOBS:-$((cores < 4 ? cores : 4))}
TARGETS=(png particles settings atlas skeleton automation)

[ -d "$PACK_DIR" ] || { echo "ci-fuzz: no pack at $PACK_DIR (build the release tree first)"; exit 2; }

# Only what the fuzzers need is built (no asset kit, no tests); ccache keeps rebuilds short.
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSD_SANITIZE=ON -DSD_FUZZ=ON \
  -DSD_TESTS=OFF >/dev/null
cmake --build "$FUZZ_DIR" -j"$cores" --target "${TARGETS[@]/#/fuzz_}" | grep -v '^\[' || true

seed() { # target, files...
  local dir=$WORK_DIR/corpus/$1
  shift
  mkdir -p "$dir"
  cp -n "$@" "$dir"/ 2>/dev/null || true
}
seed png "$PACK_DIR"/*.png
seed particles "$PACK_DIR"/*.plist
seed atlas "$PACK_DIR"/*.atlas
seed skeleton "$PACK_DIR"/*.json
seed settings tests/fuzz/seeds/settings/*
seed automation tests/fuzz/seeds/automation/*
for t in "${TARGETS[@]}"; do
  if [ -d "tests/fuzz/regressions/$t" ]; then seed "$t" tests/fuzz/regressions/"$t"/*; fi
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SD_FUZZ_ASSETS=$PACK_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# LSan is off, so -detect_leaks=0: else libFuzzer runs again every input that
# keeps more memory than it frees, which the automation game does all the time.
run() { # target, extra flags...
  local t=$1 log=$WORK_DIR/$1.log
  shift
  mkdir -p "$WORK_DIR/crashes/$t"
  if "$FUZZ_DIR/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=3072 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$WORK_DIR/crashes/$t/" "$@" "$WORK_DIR/corpus/$t" >"$log" 2>&1; then
    echo "fuzz $t: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no fault"
  else
    echo "fuzz $t: FAULT (log $log, input in $WORK_DIR/crashes/$t/)"
    tail -40 "$log"
    return 1
  fi
}

for t in "${TARGETS[@]}"; do
  rm -f "$WORK_DIR/$t.status"
  (
    rc=0
    run "$t" "$@" || rc=1
    echo $rc >"$WORK_DIR/$t.status"
  ) &
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 1; done
done
wait
status=0
for t in "${TARGETS[@]}"; do
  [ "$(cat "$WORK_DIR/$t.status" 2>/dev/null)" = 0 ] || status=1
done
exit $status
