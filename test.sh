#!/usr/bin/env bash
# Builds ZOX2 with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through ctest; then builds it again for 32-bit (i386) hosts and
# runs the tests there, under qemu-i386, with UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}" xvfb xauth xclip sox python3-mido locales python3-pil netpbm imagemagick file

# Line tables are all a sanitizer report needs; full debug information
# would cost a quarter more compile time.
debug_flags="-O2 -g1 -DNDEBUG"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOX2_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$debug_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$debug_flags" >/dev/null
cmake --build build-test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# AddressSanitizer hangs under qemu-i386, so the 32-bit build keeps UBSan alone.
if zox2_need_i386; then
    # Every i386 program of this build must go through qemu-i386: the kernel
    # of another machine may not run them. The whole stage runs under one
    # noi386, in which an i386 program started directly fails, whatever this
    # kernel and the machine's binfmt handlers would allow; it proves so first.
    guard=build-test/noi386
    cc -O2 -Wall -o "$guard" tests/scripts/noi386.c
    "$guard" bash -c '
        set -euo pipefail
        source ./scripts-common.sh
        zox2_check_i386_guard build-i386/guardcheck
        cmake --no-warn-unused-cli -S . -B build-i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-toolchain.cmake \
              -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOX2_SANITIZE_UNDEFINED=ON -DZOX2_BENCH=OFF \
              -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$1" \
              -DZOX2_OTHER_WIDTH_BUILD="$PWD/build-test" >/dev/null
        cmake --build build-i386
        ctest --test-dir build-i386 --output-on-failure -j "$(nproc)"' i386-stage "$debug_flags"
fi
