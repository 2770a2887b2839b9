#!/usr/bin/env bash
# Builds and runs every test on this machine:
#   1. the whole tree with g++ and every GoogleTest suite (ctest), benchmarks built;
#   2. the CAP parser regenerated from its .ksy and compared with the committed files;
#   3. every suite again built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. every suite again built with ThreadSanitizer;
#   5. each libFuzzer target (clang, ASan+UBSan) for a short bounded time from its seed corpus.
# Build folders: build, build-asan, build-tsan, build-fuzz. Exits non-zero on the first failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash Tools/install-deps.sh

fuzz_seconds=${VANTREL_FUZZ_SECONDS:-30}
jobs=$(nproc)
passed=0
failed=0

run_suites() {
  local folder=$1; shift
  echo "== build $folder"
  bash Tools/build.sh "$folder" "$@"
  echo "== test $folder"
  local log="$folder/ctest.log"
  if ctest --test-dir "$folder" -j "$jobs" --output-on-failure --timeout 300 2>&1 | tee "$log" | grep -Ev '^ *(Start|[0-9]+/[0-9]+ Test) ' ; then :; fi
  local total fails
  total=$(grep -Eo 'out of [0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+' || echo 0)
  fails=$(grep -Eo '[0-9]+ tests failed' "$log" | tail -1 | grep -Eo '^[0-9]+' || echo 0)
  if [ "$total" -eq 0 ] || ! grep -q '100% tests passed' "$log"; then
    echo "== $folder: tests failed" >&2
    failed=$((failed + (fails > 0 ? fails : 1)))
    echo "$passed passed, $failed failed"
    exit 1
  fi
  passed=$((passed + total))
}

run_suites build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=ON

echo "== generated CAP parser matches its description"
bash Tools/KaitaiGenerate/check.sh

run_suites build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=OFF -DVANTREL_SANITIZE=address,undefined
run_suites build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=OFF -DVANTREL_SANITIZE=thread

echo "== fuzz targets, ${fuzz_seconds}s each"
if ! sh Tests/Fuzz/run.sh "$root/build-fuzz" "$fuzz_seconds"; then
  failed=$((failed + 1))
  echo "$passed passed, $failed failed"
  exit 1
fi

echo "$passed passed, $failed failed"
