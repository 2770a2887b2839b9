#!/bin/sh
# Builds the libFuzzer targets with clang into BUILD_DIR and runs each one for SECONDS from its
# committed seed corpus. New inputs go to BUILD_DIR/FuzzWork, never into the committed corpus.
# Exits non-zero when a target finds a crash, a sanitizer error or a broken invariant.
#
#   Tests/Fuzz/run.sh BUILD_DIR [SECONDS [CMAKE_ARGS...]]   (SECONDS defaults to 60)
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS [CMAKE_ARGS...]]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

# Everything built with ASan and UBSan, so the engine stand-in the targets link is checked too.
cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_FUZZ=ON -DVANTREL_SANITIZE=address,undefined -DVANTREL_BENCHMARKS=OFF "$@"
cmake --build "$build" --target fuzz

work="$build/FuzzWork"
status=0
while read -r target; do
  [ -n "$target" ] || continue
  seeds="$here/Corpus/${target#Fuzz}"
  corpus="$work/$target/corpus"
  artifacts="$work/$target/artifacts"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  case $target in
    # The source targets keep their source, the client's subjects and the name table from one input to the
    # next, so most inputs allocate more than they free: libFuzzer would search for leaks after each of them.
    Fuzz*Source) flags=-detect_leaks=0 ;;
    *) flags= ;;
  esac
  echo "== $target: ${seconds}s from $seeds"
  if ! "$build/Binaries/$target" $flags -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds"; then
    echo "== $target FAILED; reproducer in $artifacts" >&2
    status=1
  fi
done < "$build/FuzzTargets.txt"
exit $status
