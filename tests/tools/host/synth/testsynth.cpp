// A tiny instrument of a different make, built on our VST layer, so the host
// tool is shown to load and render any plug-in and not only ours: a sine at
// the last key's pitch while it is held.
#include "audioeffectx.h"

#include <cmath>

namespace {
class TestSynth : public AudioEffectX {
public:
    explicit TestSynth(audioMasterCallback m) : AudioEffectX(m, 1, 1)
    {
        setUniqueID(CCONST('t', 's', 'y', 'n'));
        setNumInputs(0);
        setNumOutputs(2);
        isSynth(true);
    }
    VstInt32 processEvents(VstEvents* ev) override
    {
        for (int i = 0; i < ev->numEvents; ++i) {
            auto* m = (VstMidiEvent*)ev->events[i];
            if (m->type != kVstMidiType)
                continue;
            const int status = m->midiData[0] & 0xF0;
            if (status == 0x90 && m->midiData[2])
                key = m->midiData[1];
            else if (status == 0x80 || status == 0x90)
                key = -1;
        }
        return 1;
    }
    void processReplacing(float**, float** out, VstInt32 frames) override
    {
        const double f = key < 0 ? 0 : 440.0 * std::pow(2.0, (key - 69) / 12.0);
        for (int i = 0; i < frames; ++i) {
            const float s = key < 0 ? 0.f : (float)(0.5 * std::sin(phase));
            phase += 2 * M_PI * f / getSampleRate();
            out[0][i] = out[1][i] = s;
        }
    }
    bool getEffectName(char* n) override
    {
        vst_strncpy(n, "TestSynth", 31);
        return true;
    }

private:
    int key = -1;
    double phase = 0;
};
}  // namespace

AudioEffect* createEffectInstance(audioMasterCallback m)
{
    return new TestSynth(m);
}
