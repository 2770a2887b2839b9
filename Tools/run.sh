#!/usr/bin/env bash
# The main job: builds the plug-in, the engine stand-in and every program (the host vantrel-livelink and the
# simulated cameras vantrel-simcam), then runs the host.
# With no arguments it runs the demo: simulated ARRI CAP, RED RCP1, RED RCP2, Blackmagic and MIRAX 2 cameras on loopback,
# each followed by its Live Link source for ten seconds. Any arguments go to the host instead, e.g.
#   bash Tools/run.sh types
#   bash Tools/run.sh watch --json --seconds 5 --source arri 127.0.0.1:5055,mintreed
# Each step says what it does on standard error (a cold build takes a few minutes; its progress counts up on a
# terminal, and shows every tenth on a pipe); the compiler's output is shown only when the build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { echo "run.sh: $*" >&2; }

# Reads ninja's "[N/TOTAL] ..." lines and shows how far the build is.
progress() {
  local line shown=-1 tenth
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      if [ -t 2 ]; then
        printf '\rrun.sh: building: %s of %s steps ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2
      else
        tenth=$((BASH_REMATCH[1] * 10 / BASH_REMATCH[2]))
        if [ "$tenth" -ne "$shown" ]; then
          shown=$tenth
          say "building: ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps"
        fi
      fi
    fi
  done
  if [ -t 2 ]; then printf '\n' >&2; fi
}

say "checking the packages the build needs (Tools/install-deps.sh)"
bash Tools/install-deps.sh

log=$(mktemp)
trap 'rm -f "$log"' EXIT
say "configuring build/"
if ! cmake -S "$root" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
  cat "$log" >&2
  say "configuring build/ failed (above)"
  exit 1
fi
say "building the plug-in, the engine stand-in and the programs into build/ (a few minutes the first time)"
if ! cmake --build build --parallel "$(nproc)" --target Programs VantrelLiveLink 2>&1 | tee "$log" | progress; then
  cat "$log" >&2
  say "the build failed (above)"
  exit 1
fi
say "built; running build/Binaries/vantrel-livelink ${*:-demo}"

rm -f "$log"
trap - EXIT

if [ $# -eq 0 ]; then
  set -- demo
fi
exec build/Binaries/vantrel-livelink "$@"
