#!/usr/bin/env bash
# Builds ZOX2 with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}" xvfb xauth sox python3-mido locales python3-pil netpbm imagemagick

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOX2_SANITIZE=ON >/dev/null
cmake --build build-test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
