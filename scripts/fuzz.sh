#!/usr/bin/env bash
# Fuzzes one reader of outside files with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer:
#   bash scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is nfe_notas (the NF-e note list loading), sped_reader (the SPED reader) or
# sheet_reader (the .xls and .xlsx workbook reader).
# Builds with clang into build-fuzz/, starts from the seed corpus in fuzz/corpus/TARGET
# and keeps what it learns in build-fuzz/corpus/TARGET; an input that crashes, hangs
# (over 10 s) or runs out of memory is written to build-fuzz/artifacts/TARGET/.
# To keep a finding as a seed (replayed by every ordinary test run), copy it into
# fuzz/corpus/TARGET once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -d "fuzz/corpus/$target" ]; then
  echo "unknown target '$target' (one of: $(ls fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi

bash scripts/setup.sh --fuzz

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Only the fuzzed code needs coverage: the libraries it links are instrumented too.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWB_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build build-fuzz -j"${WB_FUZZ_JOBS:-4}" --target "fuzz_$target"

work="build-fuzz/corpus/$target"
artifacts="build-fuzz/artifacts/$target"
mkdir -p "$work" "$artifacts"
dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks inside a library the harness cannot mend, listed per target.
[ -f "fuzz/$target.lsan" ] && export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/fuzz/$target.lsan}"
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" "$@" "$work" "fuzz/corpus/$target"
