#!/usr/bin/env bash
# Builds ZOX2 (Release), installs the plug-in into ~/.vst/ and the shipped
# files into the data folder, then plays it into a WAV file with our host.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts-common.sh
zox2_need_packages "${ZOX2_BUILD_PACKAGES[@]}" zenity

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOX2_TESTS=OFF -DZOX2_BENCH=OFF >/dev/null
cmake --build build-release

mkdir -p "$HOME/.vst"
cp build-release/source/zox2/zox2.so "$HOME/.vst/zox2.so"
cp build-release/source/zox2au/zox2au.so "$HOME/.vst/zox2au.so"

data="${ZOX2_DATA_FOLDER:-${XDG_DATA_HOME:-$HOME/.local/share}/Kelvarin/ZOX2/}"
mkdir -p "$data"
# Shipped files; the user's own settings are kept.
[ -d data ] && (cd data && find . -type f) | while read -r f; do
    mkdir -p "$data/$(dirname "$f")"
    if [ ! -e "$data/$f" ] || [ "$(basename "$f")" != "Config.ini" ]; then
        cp "data/$f" "$data/$f"
    fi
done

# The wavetables zox2au.so reads, written by the build; files already there stay.
mkdir -p "$data/Data"
for f in build-release/Data/*.dat; do
    [ -e "$data/Data/$(basename "$f")" ] || cp "$f" "$data/Data/"
done

# The default skin and the pictures the editor loads by name, drawn by the
# build: the skin file in the data folder, its bitmaps in the skin's folder.
skin=build-release/skin
cp "$skin/BeautifulScreen2.skn" "$data/"
mkdir -p "$data/BeautifulScreen2" "$data/Resources"
cp "$skin"/BeautifulScreen2/*.png "$data/BeautifulScreen2/"
cp "$skin"/Resources/*.png "$data/Resources/"

out="$(pwd)/zox2-demo.wav"
# Key 0 selects the first pattern and runs the sequencer while it is held:
# four bars at 120 BPM (the engine's own tempo). The first pattern comes from
# DefaultPatternBank.pat, installed above with the other shipped files.
# Float samples: the voice keeps its DC and peaks above 1.0, as a host mixer receives it.
build-release/tools/zox2-host "$HOME/.vst/zox2.so" --bars 4 --tempo 120 --note 0:0:8 --float --out "$out" --quiet
echo "ZOX2 played four bars of its first pattern into: $out"

# The older engine as its own instrument, playing the same first pattern.
out_au="$(pwd)/zox2au-demo.wav"
build-release/tools/zox2-host "$HOME/.vst/zox2au.so" --bars 4 --tempo 120 --note 0:0:8 --float --out "$out_au" --quiet
echo "ZOX2 AU played four bars of its first pattern into: $out_au"
