#!/bin/sh
# Builds VantrelBenchmarks (RelWithDebInfo, no sanitizers) into BUILD_DIR and runs it, printing the
# figures. The engine's log lines go to BUILD_DIR/VantrelBenchmarks.log. Extra arguments go to the
# program, e.g. --benchmark_filter=Latency.
#
#   Tests/Benchmarks/run.sh [BUILD_DIR [BENCHMARK_ARGS...]]   (BUILD_DIR defaults to build-bench)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-$repo/build-bench}
if [ $# -gt 0 ]; then shift; fi

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_BENCHMARKS=ON -DVANTREL_SANITIZE= -DVANTREL_FUZZ=OFF >/dev/null
cmake --build "$build" --target VantrelBenchmarks

# Latency figures: manual time and the counters are per sample (median_us, p99_us, max_us).
# Idle figures: processor milliseconds per second of wall time.
# Decode figures of the WebSocket sources: x_simdjson is HandleReceivedData over a bare simdjson parse
# of the same bytes, both measured in this run; client_apply_ns is the client's later tick per frame.
# Flood figures: one row per offered rate (messages per second); received + dropped = sent, and the
# rss_* counters are the process's resident memory in MiB before, at the peak of and after the flood.
log="$build/VantrelBenchmarks.log"
VANTREL_BENCH_LOG="$log" "$build/Binaries/VantrelBenchmarks" "$@"
echo "engine log: $(wc -l < "$log") lines in $log"
