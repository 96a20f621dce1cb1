// "MidiCC.ini" and user ".map" files: the controller map and the MIDI key map.
#include "zuz303.h"

#include "fileio.h"
#include "inifile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {
const char* const kOldControllerKeys[kNumParams] = {
    "MidiCC.Tune",  "MidiCC.Cutoff", "MidiCC.Resonance", "MidiCC.Envmod",         "MidiCC.Decay",
    "MidiCC.Accent", "MidiCC.Drive", "MidiCC.Distortion", "MidiCC.Volume",        "MidiCC.Tempo",
    "MidiCC.Waveform", "MidiCC.DistortionType", "MidiCC.HighpassFilter"};
}  // namespace

int Zuz303::ReadMidiCC(const char* path)
{
    FILE* file = path ? openFileForReading(path, kMaxTextFileBytes) : nullptr;
    if (!file)
        return 0;
    // Read into copies and apply at the end: the audio thread never sees a
    // map that is half one file and half the other.
    int32_t map[kMidiCCMapSize];
    std::copy(std::begin(midiIn.midiCCMap), std::end(midiIn.midiCCMap), map);
    MidiKeyMapping keys = midiIn.midiKeyMapping;
    // ReplaceCC on the copy: the parameter leaves its lowest controller.
    auto bind = [&map](int cc, int parameter) {
        for (int i = 0; i < kMidiCCMapSize; ++i)
            if (map[i] == parameter) {
                map[i] = -1;
                break;
            }
        map[cc] = parameter;
    };

    IniScanner scanner(file);
    char key[IniScanner::kTokenSize], value[IniScanner::kTokenSize];
    while (scanner.next(key, value)) {
        int32_t n;
        if (!IniScanner::toInt(value, &n))
            continue;
        if (!strcasecmp(key, "MidiMapSize")) {
            if (n < 1 || n > kMidiCCMapSize)
                continue;
            for (int i = 0; i < n; ++i) {
                int v;
                if (std::fscanf(file, "%d", &v) != 1)
                    break;
                // Entries name a parameter or nothing; anything else would index out of the table.
                map[i] = (v >= 0 && v < kNumParams) ? v : -1;
            }
        } else if (!strcasecmp(key, "MidiKeyMapping")) {
            if (n < 0 || n > keys.getCount())
                continue;
            keys.readFromStream(file, n);
            for (int i = 0; i < n; ++i)
                if (keys.key[i] < -1 || keys.key[i] > 127)
                    keys.key[i] = -1;
        } else {
            for (int p = 0; p < kNumParams; ++p)
                if (!strcasecmp(key, kOldControllerKeys[p])) {
                    if (n >= 0 && n < kMidiCCMapSize)
                        bind(n, p);
                    break;
                }
        }
    }
    std::fclose(file);

    std::copy(std::begin(map), std::end(map), midiIn.midiCCMap);
    midiIn.midiKeyMapping = keys;
    return 1;
}

int Zuz303::WriteMidiCC(const char* path)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    FILE* f = out.file();
    std::fprintf(f, "MidiMapSize = %d\n", (int)kMidiCCMapSize);
    for (int i = 0; i < kMidiCCMapSize; ++i)
        std::fprintf(f, "%d\n", (int)midiIn.midiCCMap[i]);
    midiIn.midiKeyMapping.writeToStream(f);
    return out.commit() ? 1 : 0;
}
