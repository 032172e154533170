#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs each for a bounded time from a seed corpus of the game's own files: the INI
# reader, the room-file loader, the input-script reader and the readers of the online boards'
# answers. Any crash, hang or sanitizer report fails the run; its input is kept in
# $FUZZ_BUILD/artifacts/.
# Usage: bash fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  cxx=$(command -v clang++-14 || command -v clang++ || true)
fi
if [ -z "$cxx" ]; then
  echo "fuzz: SKIPPED: clang++ is not installed (bash scripts/install-deps fuzz installs it)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz: SKIPPED: $cxx cannot build libFuzzer targets (libclang-rt-14-dev missing?): $(head -1 "$probe/err")"
  exit 0
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DYORVA_FUZZ=ON -DYORVA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target ini_fuzz room_fuzz input_script_fuzz board_fuzz

work=$(mktemp -d)
trap 'rm -rf "$probe" "$work"' EXIT
mkdir -p "$work/seed/ini" "$work/seed/room" "$work/seed/input" "$work/seed/board" "$build/artifacts"
cp fuzz/seeds/ini/* "$work/seed/ini/"
cp fuzz/seeds/board/* "$work/seed/board/"
cp data/rooms/*.json "$work/seed/room/"
find data/input -name '*.txt' -exec cp {} "$work/seed/input/" \;

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
total=0
passed=0
for target in ini room input_script board; do
  seeds="$work/seed/${target%_script}"
  mkdir -p "$work/corpus/$target"
  log="$work/$target.log"
  if ! "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/${target}-" -print_final_stats=1 \
      "$work/corpus/$target" "$seeds" >"$log" 2>&1; then
    tail -60 "$log"
    echo "fuzz: ${target}_fuzz FAILED: the input is in $build/artifacts/"
    echo "fuzz: $passed passed, 1 failed"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: ${target}_fuzz: ${runs:-?} runs in ${seconds} s from $(ls "$seeds" | wc -l) seed files, no crash and no sanitizer report"
  total=$((total + ${runs:-0}))
  passed=$((passed + 1))
done
echo "fuzz: $total runs in all"
echo "fuzz: $passed passed, 0 failed"
