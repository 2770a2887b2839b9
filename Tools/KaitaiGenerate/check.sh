#!/bin/sh
# Regenerates the CAP parser into a temporary folder and fails when the committed files differ,
# so the .ksy and the generated C++ cannot drift apart; then compiles the parser and its runtime
# with clang under the engine's warnings, as errors (skipped, with a note, where clang is missing).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
committed="$repo/Source/VantrelLiveLink/Private/CapParser"

if [ ! -d "$here/node_modules/kaitai-struct-compiler" ] || [ ! -d "$here/node_modules/js-yaml" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
node "$here/generate.js" "$fresh" >/dev/null

status=0
for file in cap_message.h cap_message.cpp; do
  if ! diff -u "$committed/$file" "$fresh/$file"; then
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "check.sh: the generated CAP parser differs from cap_message.ksy; run 'cd Tools/KaitaiGenerate && npm ci && node generate.js' and commit the result" >&2
  exit 1
fi
echo "check.sh: generated CAP parser is up to date"

# The warnings the engine's clang toolchain turns on for a module, each an error there.
engine_warnings="-Wall -Werror -Wshadow -Wundef -Wdelete-non-virtual-dtor -Wenum-conversion -Wbitfield-enum-conversion -Wno-unused-but-set-variable"
if command -v clang++ >/dev/null 2>&1; then
  for file in "$fresh/cap_message.cpp" "$committed/kaitai/kaitaistream.cpp"; do
    # shellcheck disable=SC2086
    clang++ -std=c++20 -fsyntax-only $engine_warnings -Wextra -Wno-unused-parameter -I"$committed" "$file"
  done
  echo "check.sh: CAP parser and runtime compile cleanly under the engine's warnings"
else
  echo "check.sh: clang++ not found; the warning check was skipped" >&2
fi
