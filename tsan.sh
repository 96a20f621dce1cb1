#!/usr/bin/env bash
# Builds the thread stress tests of both engines with ThreadSanitizer into
# build-tsan/ (only what they need: the engines, both editors, the test
# helpers, the generators of the skin and the wavetables; no plug-in modules)
# and runs them: a host thread restoring chunks, selecting programs and
# setting parameters while an audio thread renders, and switching the
# plug-in off and on while the editor presses; each editor opened, idled and
# closed again and again, pressing Run/Stop, programming steps, switching
# patterns and marking learn targets, while an audio thread renders with the
# sequencer running, MIDI out on and MIDI keys arriving; a host thread saving
# and restoring state and selecting programs while each editor idles and
# takes presses, menu picks, knob turns, preference changes and analyzer
# edits, the host holding a lock its callback takes too; pattern
# edits from menus, analyzers and MIDI key programming while the sequencer
# plays; the main thread's Run/Stop presses without pause against fast
# blocks; the refresh flag's order against a pattern switch; and the
# in-memory CoreMIDI's sender while another thread sets it up (the Audio
# Unit layer's tests).
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOX2_SANITIZE_THREAD=ON \
      -DZOX2_BENCH=OFF >/dev/null
tests=(test_zox2_stress test_zox2au_stress test_zox2_gui_stress test_zox2au_gui_stress test_platform_au
       test_zox2_pattern_stress test_zox2au_pattern_stress)
cmake --build build-tsan --target "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1:report_signal_unsafe=0:suppressions=$PWD/tests/tsan.supp"
# The tests' temporary folders go into the build tree, as under ctest.
export ZOX2_TEST_TMP="$PWD/build-tsan/testtmp"
# Each program has a time limit (ZOX2_TSAN_LIMIT seconds): one that deadlocks
# fails, named, and the next runs.
limit="${ZOX2_TSAN_LIMIT:-300}"
passed=0 failed=0
for t in "${tests[@]}"; do
    status=0
    # The program's errors show; bash's own line about a killed one does not.
    { timeout --kill-after=10 "$limit" "build-tsan/tests/$t" 2>&3 3>&-; } 3>&2 2>/dev/null || status=$?
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        # timeout's own statuses: the limit ran out (124), or SIGKILL after it (137).
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            echo "tsan.sh: $t timed out after $limit s: a deadlock, or a wait that never ends" >&2
        else
            echo "tsan.sh: $t failed" >&2
        fi
    fi
done
echo "tsan: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
