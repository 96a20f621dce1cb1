#!/usr/bin/env bash
# Builds the thread stress tests of both engines with ThreadSanitizer into
# build-tsan/ (only what they need: the engines, the test helpers, no plug-in
# modules, editor or tools) and runs them: a host thread restoring chunks,
# selecting programs and setting parameters while an audio thread renders.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOX2_SANITIZE_THREAD=ON \
      -DZOX2_BENCH=OFF >/dev/null
cmake --build build-tsan --target test_zox2_stress test_zox2au_stress
export TSAN_OPTIONS="halt_on_error=1:report_signal_unsafe=0:suppressions=$PWD/tests/tsan.supp"
build-tsan/tests/test_zox2_stress
build-tsan/tests/test_zox2au_stress
