// Both plug-ins loaded by a host while a file they read at start-up is an
// endless device or a pipe without writer: the loading returns, and the
// instance runs on the shipped defaults as if the file were not there.
#include "pluginrig.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

enum class Hostile { Zero, Random, Pipe };

void makeHostile(const TempDataFolder& folder, const std::string& name, Hostile kind)
{
    const std::string path = folder.file(name);
    std::remove(path.c_str());
    switch (kind) {
    case Hostile::Zero: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case Hostile::Random: ASSERT_EQ(symlink("/dev/urandom", path.c_str()), 0); break;
    case Hostile::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    }
}

// What a fresh instance shows a host: its chunk and every parameter.
struct Shown {
    std::vector<unsigned char> chunk;
    std::vector<float> parameters;
    float volumeAfterController7 = -1.f;
};

Shown showOf(const char* plugin)
{
    Shown shown;
    auto host = loadPlugin(plugin);
    if (!host)
        return shown;
    shown.chunk = host->getChunk();
    for (int i = 0; i < host->effect()->numParams; ++i)
        shown.parameters.push_back(host->getParameter(i));
    // The shipped controller map sends controller 7 to the volume.
    host->addMidi(0, 0xB0, 7, 0);
    play(*host, 512);
    shown.volumeAfterController7 = host->getParameter(kParamVolume);
    return shown;
}

TEST(HostileFiles, StartUpFilesThatNeverEndLeaveTheShippedDefaults)
{
    const struct {
        const char* name;
        const char* plugin;
    } plugins[] = {{"zox2", ZOX2_SO_PATH}, {"zox2au", ZOX2AU_SO_PATH}};
    const struct {
        const char* name;
        Hostile kind;
    } kinds[] = {{"/dev/zero", Hostile::Zero}, {"/dev/urandom", Hostile::Random}, {"a pipe", Hostile::Pipe}};
    for (const auto& p : plugins) {
        Shown reference;
        {
            TempDataFolder clean;
            installWavetableFiles(clean);
            reference = showOf(p.plugin);
        }
        ASSERT_FALSE(reference.chunk.empty()) << p.name;
        EXPECT_EQ(reference.volumeAfterController7, 0.f) << p.name;
        for (const char* file : {"Config.ini", "User.ini", "MidiCC.ini", "Gui.ini"})
            for (const auto& k : kinds) {
                SCOPED_TRACE(std::string(p.name) + ": " + file + " is " + k.name);
                TempDataFolder folder;
                installWavetableFiles(folder);
                makeHostile(folder, file, k.kind);
                const Shown shown = showOf(p.plugin);
                EXPECT_EQ(shown.chunk, reference.chunk);
                EXPECT_EQ(shown.parameters, reference.parameters);
                EXPECT_EQ(shown.volumeAfterController7, 0.f);
            }
    }
}

// The 32-bit build's wavetable files as pipes: the instance comes up silent
// (as with missing tables) instead of waiting for a writer.
TEST(HostileFiles, WavetablePipesDoNotHangTheLoading)
{
    for (const char* table : kWavetableFiles) {
        SCOPED_TRACE(table);
        TempDataFolder folder;
        installWavetableFiles(folder);
        makeHostile(folder, std::string("Data/") + table, Hostile::Pipe);
        auto host = loadPlugin(ZOX2AU_SO_PATH);
        ASSERT_TRUE(host);
        host->addMidi(0, 0x90, 45, 100);
        const std::vector<float> out = play(*host, 4096);
        for (float x : out)
            ASSERT_TRUE(std::isfinite(x));
    }
}

}  // namespace
