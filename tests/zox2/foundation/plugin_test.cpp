// The built zox2.so as a host sees it: loaded with dlopen through our host
// layer, its frame, fixed answers, parameters and programs.
#include "testsupport.h"
#include "vsthost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace {

class PluginTest : public ::testing::Test {
protected:
    // Declared before host, so the folder exists before the module loads; members are destroyed in
    // reverse order, so it goes only after host has released the instance.
    TempDataFolder data;  // empty: the engine runs on its defaults
    std::unique_ptr<VstPluginHost> host;
    void SetUp() override
    {
        std::string error;
        // On failure load leaves host null and the reason in error; a fatal assertion in SetUp
        // keeps the test body from running.
        host = VstPluginHost::load(ZOX2_SO_PATH, &error);
        ASSERT_TRUE(host) << error;
        // Each test starts from an opened instance; sample rate, block size and resume are left to
        // the tests that render.
        host->open();
    }
};

TEST_F(PluginTest, PresentsItsFrame)
{
    AEffect* e = host->effect();
    // The frame is read straight from the AEffect the entry returned: 16 programs, 13 parameters,
    // no inputs and two outputs.
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->numParams, 13);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_TRUE(e->flags & effFlagsIsSynth);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    // CCONST packs the four characters into one 32-bit id.
    EXPECT_EQ(e->uniqueID, CCONST('Z', 'O', 'X', '3'));
    EXPECT_EQ(host->dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(host->effectName(), "ZOX2");
    EXPECT_EQ(host->productString(), "ZOX2");
    EXPECT_EQ(host->vendorString(), "Kelvarin");
    EXPECT_EQ(host->dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(host->dispatch(effGetNumMidiInputChannels), 1);
    EXPECT_EQ(host->dispatch(effGetNumMidiOutputChannels), 1);
    EXPECT_EQ(host->dispatch(effHasMidiProgramsChanged, 5), 1);
}

TEST_F(PluginTest, CanDoAnswersExactlySixTexts)
{
    for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents",
                            "sendVstMidiEvent", "sendVstTimeInfo"})
        EXPECT_EQ(host->canDo(yes), 1) << yes;
    // The match is exact: a capitalised variant, an empty text and texts the plug-in does not
    // claim all answer -1.
    for (const char* no : {"sendVstMidiEventFlagIsRealtime", "ReceiveVstEvents", "", "offline", "bypass"})
        EXPECT_EQ(host->canDo(no), -1) << no;
}

TEST_F(PluginTest, OutputPinProperties)
{
    for (int i = 0; i < 2; ++i) {
        VstPinProperties p;
        // Filling every byte with 0x5A shows which fields the plug-in wrote: label and flags must
        // change while shortLabel keeps the fill.
        std::memset(&p, 0x5A, sizeof(p));
        ASSERT_EQ(host->dispatch(effGetOutputProperties, i, 0, &p), 1);
        EXPECT_STREQ(p.label, i == 0 ? "ZOX2 1" : "ZOX2 2");
        EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ((unsigned char)p.shortLabel[0], 0x5A) << "other fields stay as they were";
    }
    VstPinProperties p;
    std::memset(&p, 0x5A, sizeof(p));
    // Index 2 lies past the two outputs, so the call answers 0 and leaves even the label
    // untouched.
    EXPECT_EQ(host->dispatch(effGetOutputProperties, 2, 0, &p), 0);
    EXPECT_EQ((unsigned char)p.label[0], 0x5A);
}

TEST_F(PluginTest, FreshParametersNamesAndDisplays)
{
    struct Row {
        const char* name;
        float value;
        const char* display;
    };
    // One row per parameter index: its name, the value a fresh instance holds and its display;
    // index 9 has an empty name and shows "N/A".
    const Row rows[13] = {{"Tune", 0.5f, "50.0%"},
                          {"Cutoff", 0.5f, "50.0%"},
                          {"Resonance", 0.f, "0.0%"},
                          {"Envmod", 0.1f, "10.0%"},
                          {"Decay", 0.1f, "10.0%"},
                          {"Accent", 0.f, "0.0%"},
                          {"Drive", 0.25f, "25.0%"},
                          {"Distortion", 0.f, "0.0%"},
                          {"Volume", 1.f, "100.0%"},
                          {"", 0.42222223f, "N/A"},
                          {"Waveform", 0.f, "Sawtooth"},
                          {"Distortion Type", 0.f, "Saturate"},
                          {"Highpass Filter", 0.f, "Off"}};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(host->parameterName(i), rows[i].name) << i;
        EXPECT_FLOAT_EQ(host->getParameter(i), rows[i].value) << i;
        EXPECT_EQ(host->parameterDisplay(i), rows[i].display) << i;
        // Every parameter's label is a single space.
        EXPECT_EQ(host->parameterLabel(i), " ") << i;
    }
    // Index 13, one past the last, gives an empty name.
    EXPECT_EQ(host->parameterName(13), "");
}

TEST_F(PluginTest, DisplaysAtTheEnds)
{
    struct Case {
        float value;
        const char* percent;
        const char* wave;
        const char* type;
        const char* hp;
    };
    // Each case sets all 13 parameters to one value; 0.5 already selects the second waveform and
    // distortion type, while the highpass switch shows On only at 1.
    for (const Case& c : {Case{0.5f, "50.0%", "Square", "Foldback", "Off"},
                          Case{0.f, "0.0%", "Sawtooth", "Saturate", "Off"},
                          Case{1.f, "100.0%", "Square", "Foldback", "On"}}) {
        for (int i = 0; i < 13; ++i)
            host->setParameter(i, c.value);
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(host->parameterDisplay(i), c.percent) << i;
        EXPECT_EQ(host->parameterDisplay(9), "N/A");
        EXPECT_EQ(host->parameterDisplay(10), c.wave);
        EXPECT_EQ(host->parameterDisplay(11), c.type);
        EXPECT_EQ(host->parameterDisplay(12), c.hp);
    }
}

TEST_F(PluginTest, ProgramsAndNames)
{
    bool ok = false;
    // ok tells whether the index named a program; 15 is the last of 16, so 16 fails.
    EXPECT_EQ(host->programNameIndexed(15, &ok), "Default");
    EXPECT_TRUE(ok);
    host->programNameIndexed(16, &ok);
    EXPECT_FALSE(ok);
    // effSetProgram takes the program number in its value argument, not its index.
    host->dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(host->dispatch(effGetProgram), 3);
    char name[64] = "A very long program name that does not fit";
    host->dispatch(effSetProgramName, 0, 0, name);
    // Only the first 23 characters are kept, both for the current program and when read back by
    // index.
    EXPECT_EQ(host->programName(), std::string(name).substr(0, 23));
    EXPECT_EQ(host->programNameIndexed(3), std::string(name).substr(0, 23));
    EXPECT_EQ(host->programNameIndexed(0), "Default");
}

TEST_F(PluginTest, UntrustedParameterValuesAreClamped)
{
    // Not a number keeps the value (a NaN to Volume must not silence the
    // instance); the infinities are the ends.
    struct Case {
        float value, expected;
    };
    // Index 1 is Cutoff and 8 is Volume; each is set to 0.3 before its cases run.
    for (VstInt32 index : {1, 8}) {
        host->setParameter(index, 0.3f);
        // The cases run in order and each NaN expects what the case before left: 0.3 through both
        // NaNs, +infinity gives 1, NaN keeps 1, -infinity gives 0, NaN keeps 0.
        for (Case c : {Case{NAN, 0.3f}, Case{-NAN, 0.3f}, Case{INFINITY, 1.f}, Case{NAN, 1.f}, Case{-INFINITY, 0.f},
                       Case{NAN, 0.f}}) {
            host->setParameter(index, c.value);
            EXPECT_EQ(host->getParameter(index), c.expected) << index << " " << c.value;
        }
    }
    // Finite values outside 0 to 1 are clamped to the nearer end.
    host->setParameter(2, 7.f);
    EXPECT_FLOAT_EQ(host->getParameter(2), 1.f);
    host->setParameter(3, -3.f);
    EXPECT_FLOAT_EQ(host->getParameter(3), 0.f);
    // Indices outside 0 to 12 are not stored, and reading one gives 0.
    host->setParameter(300, 0.7f);
    EXPECT_FLOAT_EQ(host->getParameter(300), 0.f);
    host->setParameter(-1, 0.7f);
    EXPECT_FLOAT_EQ(host->getParameter(-1), 0.f);
}

TEST_F(PluginTest, RendersFiniteAudioThroughTheHostLayer)
{
    host->setSampleRate(48000.f);
    host->setBlockSize(256);
    host->resume();
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    // A note-on for key 48, velocity 100, at frame 0 of the next block.
    host->addMidi(0, 0x90, 48, 100);
    for (int b = 0; b < 50; ++b)
        host->process(outs, 256);
    // l and r are checked only after the last of the 50 blocks.
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(std::isfinite(l[i]));
        // Exact equality: both outputs carry the same mono signal.
        ASSERT_EQ(l[i], r[i]) << "mono voice on both outputs";
    }
    host->suspend();
}

// The names nm lists as defined in the module (its symbol table, or with
// "-D" what it exports), demangled unless raw.
std::vector<std::string> definedSymbols(const std::string& options)
{
    // The path is single-quoted for the shell and stderr is merged, so a failing nm shows its
    // message in the assertion.
    const CommandRun run = runCommand("nm --defined-only " + options + " '" ZOX2_SO_PATH "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        // address, type letter, name
        const size_t type = line.find(' ');
        if (type != std::string::npos && type + 3 <= line.size())
            names.push_back(line.substr(type + 3));
    }
    return names;
}

// The module holds one class of each area of the common library, also where
// nothing in it calls one, and the dormant units; it exports its two entries
// alone (beside the marks the linker defines in every module).
TEST(PluginLibrary, HoldsEveryAreaOfItsLibrariesAndExportsOnlyItsEntries)
{
    // Demangled with -C, so each member function appears behind its "Class::" prefix.
    const std::vector<std::string> held = definedSymbols("-C");
    struct Area {
        const char* what;
        const char* member;  // a member function's prefix
    } areas[] = {
        {"spare controls", "CPatchCord::"}, {"spare controls", "CMyScope::"}, {"pixel renderer", "myContext::"},
        {"image library", "Image_t::"},     {"Scala reader", "SCL::"},        {"plug-in base", "myPlugBase::"},
        {"dormant units", "PhaserUnit::"},
    };
    for (const Area& a : areas) {
        bool found = false;
        for (const std::string& name : held)
            found |= name.compare(0, std::strlen(a.member), a.member) == 0;
        EXPECT_TRUE(found) << a.what << ": nothing of " << a.member;
    }

    std::set<std::string> exported;
    for (const std::string& name : definedSymbols("-D"))
        if (name != "__bss_start" && name != "_edata" && name != "_end")
            exported.insert(name);
    EXPECT_EQ(exported, (std::set<std::string>{"VSTPluginMain", "main"}));
}

}  // namespace

#include <dlfcn.h>

namespace {

// A minimal host callback: it answers the version query and 0 to everything else, enough to create
// and close an instance.
VstIntPtr VSTCALLBACK versionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

TEST(PluginLibrary, ExportsBothEntryPointsAndNothingElse)
{
    TempDataFolder data;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL keeps the
    // module's symbols out of the global scope.
    void* lib = dlopen(ZOX2_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    typedef AEffect* (*Entry)(audioMasterCallback);
    for (const char* name : {"VSTPluginMain", "main"}) {
        // Each name must resolve to an entry that creates its own instance, which is closed again
        // before the next.
        auto entry = (Entry)dlsym(lib, name);
        ASSERT_TRUE(entry) << name;
        AEffect* e = entry(versionOnly);
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->magic, kEffectMagic);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    }
    EXPECT_EQ(dlsym(lib, "createEffectInstance"), nullptr);
    EXPECT_EQ(dlsym(lib, "_Z10check_pathPc"), nullptr) << "library internals stay private";
    dlclose(lib);
}

// The logo of the spare controls' animation is drawn on its first use: a
// load of the module, as each host scan makes, leaves its table as the
// loader made it, all zero. The module's symbol table tells where the table
// (of 512 x 69 bytes, more with a sanitizer's margin) and the entry lie.
TEST(PluginLibrary, LoadingDrawsNoLogo)
{
    // -S adds each symbol's size as a second column.
    const CommandRun run = runCommand("nm --defined-only -C -S '" ZOX2_SO_PATH "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    constexpr size_t kLogoBytes = 512 * 69;
    unsigned long long logoAt = 0, entryAt = 0;
    int logos = 0;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        // address, size (for objects and functions), type letter, name
        std::istringstream fields(line);
        std::string address, size, type, name;
        // A line that does not read as address, size, a one-letter type and a name is skipped; the
        // name is taken with getline because demangled names hold spaces.
        if (!(fields >> address >> size >> type) || type.size() != 1 || !std::getline(fields >> std::ws, name))
            continue;
        if (name == "VSTPluginMain")
            entryAt = std::stoull(address, nullptr, 16);
        else if (name.find("logo512x69") != std::string::npos && std::strchr("bBdD", type[0]) &&
                 std::stoull(size, nullptr, 16) >= kLogoBytes) {
            logoAt = std::stoull(address, nullptr, 16);
            ++logos;
        }
    }
    // Exactly one table must be found; the start of nm's output is shown when it is not.
    ASSERT_EQ(logos, 1) << run.output.substr(0, 2000);
    ASSERT_NE(entryAt, 0u);

    void* lib = dlopen(ZOX2_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    void* entry = dlsym(lib, "VSTPluginMain");
    Dl_info info{};
    // dladdr gives the base address the module was loaded at.
    ASSERT_TRUE(entry && dladdr(entry, &info) && info.dli_fbase);
    const auto* base = static_cast<const unsigned char*>(info.dli_fbase);
    // nm lists this module's symbols as offsets from the load base; the entry's computed address
    // matching dlsym's shows this, so base + logoAt is the table in memory.
    ASSERT_EQ(static_cast<const void*>(base + entryAt), entry) << "the symbol table is not the module's as loaded";
    const unsigned char* logo = base + logoAt;
    // Every byte of the table must still be zero after loading.
    EXPECT_EQ(std::count(logo, logo + kLogoBytes, 0), (long)kLogoBytes) << "the logo was drawn as the module loaded";
    dlclose(lib);
}

}  // namespace
