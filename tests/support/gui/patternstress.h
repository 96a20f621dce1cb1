// What the pattern stress tests share: an audio thread rendering block after
// block (key 0 held from the first block: in pattern mode the sequencer plays
// pattern 0), the pattern menu's edits, and the MIDI keys that program steps.
// ThreadSanitizer (tsan.sh) judges the races; the tests check what the
// pattern holds once the audio thread is gone.
#pragma once

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editorstress.h"
#include "zuz303pattern.h"

namespace patternstress {

// Step i as the pattern gives it.
inline step_t stepOf(const Zuz303Pattern& p, int i)
{
    return p.FetchNote(i);
}

// Renders block i with the MIDI midi(i) gives, from block 0 on, until the
// object goes.
class AudioThread {
public:
    using Render = std::function<void(int, const std::vector<StressMidi>&)>;
    using Midi = std::function<std::vector<StressMidi>(int)>;
    AudioThread(Render render, Midi midi)
        : thread([this, render, midi] {
              for (int i = 0; !stop.load(); ++i) {
                  render(i, midi(i));
                  blocks.store(i + 1);
              }
          })
    {
        waitBlocks(2);  // the sequencer runs
    }
    ~AudioThread()
    {
        stop.store(true);
        thread.join();
    }
    // Each edit meets a block or two of playing.
    void waitBlocks(int n) const
    {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread thread;  // last: it starts once the counters exist
};

// Key 0 down in the first block and held: pattern 0 plays.
inline std::vector<StressMidi> sequencerMidi(int i)
{
    if (i == 0)
        return {{0x90, 0, 100}};
    return {};
}

// The default key map's programming keys: the 13 note keys from 48, then
// down, up, accent, slide, gate and next step. A consumed key leaves key 0
// held, so the sequencer plays on.
inline std::vector<StressMidi> keyProgrammingMidi(int i)
{
    static const unsigned char keys[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 72, 74, 76, 77, 78, 84};
    if (i == 0)
        return {{0x90, 0, 100}};
    return {{0x90, keys[i % sizeof keys], 100}};
}

// Positions of the pattern menu.
constexpr int kMenuEdits[] = {
    2, 3,           // copy, paste
    5, 6, 7, 8,     // transpose +12, -12, +1, -1
    10, 11,         // shift left, right
    13, 14, 15,     // notes, accents, slides off
    17, 18, 19,     // randomize all, pitches, alter
};
constexpr int kMenuImport = 21, kMenuImportForeign = 23, kMenuExportMidi = 24, kMenuAnalyze = 26;
// Positions of the patch menu.
constexpr int kPatchLoad = 0, kPatchSave = 1;

// A Phoscyon bank of two 16-step patterns.
inline void writePhoscyonBank(const std::string& path)
{
    std::ofstream out(path);
    for (int p = 0; p < 2; ++p) {
        out << "16 0 0\n";
        for (int s = 0; s < 16; ++s)
            out << 36 + (p * 5 + s) % 13 << " 0 " << (s % 4 == 1) << " " << (s % 3 != 2) << " " << (s % 5 == 0) << " "
                << (s % 7 == 3) << " 0 0 0\n";
    }
}

}  // namespace patternstress
