// Both plug-ins through their VST entry under what a careless host or a
// hand-edited "Config.ini" gives them: a block at a sample rate far too low
// for the voice, and the largest resonance feedback a file can ask for. A
// held note afterwards still sounds, and finitely.
#include "pluginrig.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Plugin {
    const char* path;
    const char* notesMode;  // the "MidiMode" that plays notes
};
const Plugin kPlugins[] = {{ZOX2_SO_PATH, "MidiMode = 1\n"}, {ZOX2AU_SO_PATH, "MidiMode = 2\n"}};

bool allFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}

std::unique_ptr<VstPluginHost> loadWith(TempDataFolder& folder, const Plugin& p, const std::string& config)
{
    installWavetableFiles(folder);
    folder.write("Config.ini", std::string(p.notesMode) + config);
    return loadPlugin(p.path);
}

TEST(Stability, ABlockAtAFewHundredHertzLeavesTheVoiceSound)
{
    for (const Plugin& p : kPlugins) {
        SCOPED_TRACE(p.path);
        TempDataFolder folder;
        auto host = loadWith(folder, p, "");
        ASSERT_TRUE(host);
        // The fastest accent integrators: resonance low, accent full, an accented note.
        host->setParameter(kParamResonance, 0.f);
        host->setParameter(kParamAccent, 1.f);
        host->setParameter(kParamCutoff, 0.7f);
        host->suspend();
        host->setSampleRate(500.f);
        host->resume();
        host->addMidi(0, 0x90, 45, 127);
        play(*host, 512);
        host->suspend();
        host->setSampleRate(44100.f);
        host->resume();
        host->addMidi(0, 0x90, 45, 127);
        const std::vector<float> out = play(*host, 22050);
        EXPECT_TRUE(allFinite(out));
        EXPECT_GT(rmsOf(out, 1000), 0.01);
    }
}

TEST(Stability, LargestFeedbackConstantStaysStableInEveryFilterMode)
{
    for (const Plugin& p : kPlugins)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::string(p.path) + " FilterMode " + std::to_string(mode));
            TempDataFolder folder;
            auto host = loadWith(folder, p, "TM4 = 7\nFilterMode = " + std::to_string(mode) + "\n");
            ASSERT_TRUE(host);
            host->setParameter(kParamResonance, 1.f);
            host->setParameter(kParamDecay, 1.f);
            for (float cutoff : {0.2f, 0.6f, 1.f}) {
                host->setParameter(kParamCutoff, cutoff);
                host->addMidi(0, 0x90, 45, 127);
                const std::vector<float> out = play(*host, 44100);
                host->addMidi(0, 0x80, 45, 0);
                EXPECT_TRUE(allFinite(out)) << "cutoff " << cutoff;
                EXPECT_GT(rmsOf(out, 1000), 0.001) << "cutoff " << cutoff;
            }
        }
}

}  // namespace
