#!/usr/bin/env bash
# Builds ZOX2 (Release), installs the plug-ins and the shipped files into the
# data folder, then plays them into WAV files with our host: zox2.so into
# ~/.vst/, the 32-bit deliverable zox2au.so into ~/.vst32/, and the 64-bit
# zox2au.so into a folder no host scans by default: both plug-ins report one
# id, and a host that saw them side by side would take them for one.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}" zenity xclip

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOX2_TESTS=OFF -DZOX2_BENCH=OFF >/dev/null
cmake --build build-release

zox2_install_plugins64 build-release "$HOME"
au64="$HOME/.local/lib/zox2au"

data="${ZOX2_DATA_FOLDER:-${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarin/ZOX2/}"
mkdir -p "$data"
# Shipped files, and the default skin with the pictures the editor loads by
# name, drawn by the build. Only what is missing is installed: the musician's
# settings, learned controllers and saved patterns stay as they are.
zox2_install_missing data "$data"
skin=build-release/skin
[ -e "$data/BeautifulScreen2.skn" ] || cp "$skin/BeautifulScreen2.skn" "$data/"
zox2_install_missing "$skin/BeautifulScreen2" "$data/BeautifulScreen2"
zox2_install_missing "$skin/Resources" "$data/Resources"
# The wavetables both widths of zox2au.so read, written by the build.
zox2_install_missing build-release/Data "$data/Data"

out="$(pwd)/zox2-demo.wav"
# Key 0 selects the first pattern and runs the sequencer while it is held:
# four bars at 120 BPM (the engine's own tempo). The first pattern comes from
# DefaultPatternBank.pat, installed above with the other shipped files.
# Float samples: the voice keeps its DC and peaks above 1.0, as a host mixer receives it.
build-release/tools/zox2-host "$HOME/.vst/zox2.so" --bars 4 --tempo 120 --note 0:0:8 --float --out "$out" --quiet
echo "ZOX2 played four bars of its first pattern into: $out"

# The older engine as its own instrument, playing the same first pattern.
out_au="$(pwd)/zox2au-demo.wav"
build-release/tools/zox2-host "$au64/zox2au.so" --bars 4 --tempo 120 --note 0:0:8 --float --out "$out_au" --quiet
echo "ZOX2 AU played four bars of its first pattern into: $out_au"

# The 32-bit deliverable: a Release build for i386 hosts (no sanitizer
# runtime), played by the 32-bit host through qemu-i386, since the kernel may
# not run 32-bit programs itself.
if zox2_need_i386 "${ZOX2_I386_RUNTIME_PACKAGES[@]}"; then
    # The toolchain file counts only when the tree is first configured.
    cmake --no-warn-unused-cli -S . -B build-release-i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-toolchain.cmake \
          -DCMAKE_BUILD_TYPE=Release -DZOX2_TESTS=OFF -DZOX2_BENCH=OFF >/dev/null
    cmake --build build-release-i386 --target zox2au zox2-host wavetablefiles
    mkdir -p "$HOME/.vst32"
    cp build-release-i386/source/zox2au/zox2au.so "$HOME/.vst32/zox2au.so"
    # The same tables in both widths; only missing files are installed.
    zox2_install_missing build-release-i386/Data "$data/Data"
    out_32="$(pwd)/zox2au-32bit-demo.wav"
    qemu-i386 build-release-i386/tools/zox2-host "$HOME/.vst32/zox2au.so" \
        --bars 4 --tempo 120 --note 0:0:8 --float --out "$out_32" --quiet
    echo "ZOX2 AU (32-bit, ~/.vst32/zox2au.so) played four bars of its first pattern into: $out_32"
fi
