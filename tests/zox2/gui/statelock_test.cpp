// The engine's state lock as the editor holds it: no menu or dialog of the
// editor keeps it, so a host thread restoring a session goes through while
// one is up, and the host's own pass may restore on the main thread inside
// it; and the host hears of knob turns, their MIDI echo, MIDI out switched
// off and a program change without it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chunkstress.h"
#include "coffscreenplatformframe.h"
#include "editorrig.h"
#include "hostautosave.h"
#include "modalpass.h"
#include "mycontrols.h"
#include "preferenceshandler.h"
#include "statelock.h"
#include "vstgui.h"

namespace {

// Starts call on a host thread and waits until it returns (a bounded wait,
// so that a lock held by this thread fails the test instead of hanging it);
// true when it did. The caller joins the thread.
bool hostThreadGetsThrough(std::function<void()> call, std::thread& host)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    host = std::thread([call, done] {
        call();
        done->store(true);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done->load() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done->load();
}

class StateLockInEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = makeEditorEngine();
        engine = e->engine.get();
        gui = e->gui();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->open(nullptr));
        first = stressChunkOf(*engine);
        second = otherChunk(first);  // current pattern 5
        ASSERT_EQ(engine->getCurrentPattern(), 0);
    }
    void TearDown() override
    {
        if (gui && gui->getFrame())
            gui->close();
        e.reset();
    }
    void restore(const std::vector<uint8_t>& chunk)
    {
        engine->setChunk(const_cast<uint8_t*>(chunk.data()), (VstInt32)chunk.size(), false);
    }
    void restoreAndSelect()
    {
        void* image = nullptr;
        EXPECT_GT(engine->getChunk(&image, false), 0);
        restore(second);
        engine->setProgram(3);
    }

    InstalledData data;
    std::unique_ptr<EditorEngine> e;
    Zuz303* engine = nullptr;
    Zuz303Gui* gui = nullptr;
    std::vector<uint8_t> first, second;
};

}  // namespace

TEST_F(StateLockInEditor, AHostThreadRestoresWhileTheOptionMenuIsUp)
{
    auto* platform = dynamic_cast<COffscreenPlatformFrame*>(gui->getFrame()->getPlatformFrame());
    ASSERT_NE(platform, nullptr);
    std::thread host;
    bool through = false;
    int popups = 0;
    platform->setPopupObserver([&](COptionMenu*) {
        ++popups;
        through = hostThreadGetsThrough([this] { restoreAndSelect(); }, host);
    });
    // The button's press pops the menu up inside the editor's dispatch; the
    // menu closes without a choice.
    CControl* button = gui->getControl(104);
    ASSERT_NE(button, nullptr);
    button->setValue(1.f);
    gui->valueChanged(button);
    platform->setPopupObserver(nullptr);
    ASSERT_EQ(popups, 1);
    EXPECT_TRUE(through) << "the menu kept the state lock";
    host.join();
    EXPECT_EQ(engine->getCurrentPattern(), 5);
    EXPECT_EQ(engine->getProgram(), 3);
    gui->idle();
    EXPECT_EQ(gui->getControl(106)->getValue(), 5.f);
}

TEST_F(StateLockInEditor, HostThreadAndHostPassRestoreWhileADialogIsUp)
{
    // The host's pass runs in the dialog's wait on the main thread and
    // restores there too.
    struct Pass {
        std::function<void()> restore;
        int restores = 0;
    } pass{[this] { restore(first); }};
    const modal::HostPass hostPass = [](void* data) {
        auto* p = static_cast<Pass*>(data);
        if (p->restores++ == 0)
            p->restore();
        return false;
    };
    modal::addHostPass(hostPass, &pass);

    std::thread host;
    bool through = false;
    int waits = 0;
    data.desktop.holdOpen = [&] {
        if (waits++ == 0)
            through = hostThreadGetsThrough([this] { restoreAndSelect(); }, host);
        return false;
    };
    // "Load MIDI CC map": its file panel is up until the test lets it go,
    // and is cancelled.
    CMyOptionMenu* menu = gui->getOptionMenu();
    menu->setCurrent(6);
    gui->valueChanged(menu);
    data.desktop.holdOpen = nullptr;
    modal::removeHostPass(hostPass, &pass);
    ASSERT_EQ(waits, 1);
    EXPECT_TRUE(through) << "the dialog kept the state lock";
    host.join();
    EXPECT_GE(pass.restores, 1);
    EXPECT_EQ(engine->getCurrentPattern(), 5);  // the host thread's restore came last
}

namespace {
// A host that notes whether its caller held the state lock when it was told
// of an edit.
Zuz303* gEngine = nullptr;
int gToldHolding = 0, gTold = 0;
VstIntPtr VSTCALLBACK notingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) {
        ++gTold;
        if (gEngine && gEngine->getStateLock().heldByThisThread())
            ++gToldHolding;
    }
    return 0;
}
}  // namespace

TEST(StateLockInEditorHostCalls, TheHostHearsOfAKnobTurnWithoutTheLock)
{
    InstalledData data;
    std::unique_ptr<Zuz303> engine(new Zuz303(notingHost));
    gEngine = engine.get();
    auto* gui = dynamic_cast<Zuz303Gui*>(engine->getEditor());
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->open(nullptr));
    CControl* cutoff = gui->getControl(202);
    ASSERT_NE(cutoff, nullptr);
    gui->beginEdit(202);
    cutoff->setValue(0.25f);
    gui->valueChanged(cutoff);
    gui->endEdit(202);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.25f);
    EXPECT_EQ(gTold, 3);
    EXPECT_EQ(gToldHolding, 0);
    gui->close();
    gEngine = nullptr;
}

namespace {
// A host whose callback meets its autosave (effGetChunk on a thread of the
// host's) on each MIDI message and automation, and notes what it was told.
struct AutosavingHost {
    AEffect* fx = nullptr;  // none while the engine is set up and goes
    HostAutosave autosave{[this] {
        void* data = nullptr;
        fx->dispatcher(fx, effGetChunk, 0, 0, &data, 0);
    }};
    std::vector<std::string> told;  // "B0 7B 00", "automate 1"

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr,
                                          float)
    {
        if (opcode == audioMasterVersion)
            return kVstVersion;
        auto* host = effect ? (AutosavingHost*)effect->resvd1 : nullptr;
        if (!host || !host->fx)
            return 0;
        if (opcode == audioMasterAutomate) {
            host->autosave.meet();
            host->told.push_back("automate " + std::to_string(index));
        } else if (opcode == audioMasterProcessEvents && ptr) {
            host->autosave.meet();
            const auto* events = (VstEvents*)ptr;
            for (int i = 0; i < events->numEvents; ++i) {
                const auto* e = (VstMidiEvent*)events->events[i];
                char text[16];
                std::snprintf(text, sizeof text, "%02X %02X %02X", (unsigned char)e->midiData[0],
                              (unsigned char)e->midiData[1], (unsigned char)e->midiData[2]);
                host->told.push_back(text);
            }
        }
        return 1;
    }
};
}  // namespace

TEST(StateLockInEditorHostCalls, AHostWhoseCallbackTakesTheLockOfItsAutosaveIsToldWithoutOurs)
{
    struct Case {
        const char* name;
        void (*act)(Zuz303Gui* gui, AEffect* fx);
        std::vector<std::string> told;  // what reaches the host, in order
    };
    const Case cases[] = {
        {"a knob turn: its MIDI echo, then automation",
         [](Zuz303Gui* gui, AEffect*) {
             CControl* cutoff = gui->getControl(202);
             ASSERT_NE(cutoff, nullptr);
             cutoff->setValue(0.5f);
             gui->valueChanged(cutoff);
         },
         {"B0 4A 3F", "automate 1"}},
        {"MIDI out switched off from the option menu", [](Zuz303Gui* gui, AEffect*) { chooseOptionEntry(gui, 1); },
         {"B0 7B 00"}},
        {"MIDI out switched off from the preferences",
         [](Zuz303Gui* gui, AEffect*) {
             gui->openPreferences();
             PreferencesHandler* preferences = gui->getPreferencesHandler();
             ASSERT_NE(preferences, nullptr);
             CControl* box = preferences->getControl(25);
             ASSERT_NE(box, nullptr);
             box->setValue(0.f);
             preferences->valueChanged(box);
         },
         {"B0 7B 00"}},
        // The echo of each knob with a controller, by parameter, once the program is in place.
        {"a program the host selects",
         [](Zuz303Gui*, AEffect* fx) { fx->dispatcher(fx, effSetProgram, 0, 3, nullptr, 0); },
         {"B0 47 3F", "B0 4A 3F", "B0 4C 00", "B0 4D 0C", "B0 4E 0C", "B0 4F 00", "B0 5C 1F", "B0 5B 00",
          "B0 07 7F", "B0 46 00", "B0 50 00"}},
    };
    InstalledData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutosavingHost host;
        std::unique_ptr<Zuz303> engine(new Zuz303(AutosavingHost::callback));
        AEffect* fx = engine->getAeffect();
        fx->resvd1 = (VstIntPtr)&host;
        auto* gui = dynamic_cast<Zuz303Gui*>(engine->getEditor());
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->open(nullptr));
        engine->setMidiOutputChannel(0);
        engine->setMidiOutput(1);
        engine->setMidiTransmitKnobs(1);
        ASSERT_EQ(engine->LookupCC(kParamCutoff), 74);
        host.fx = fx;

        c.act(gui, fx);
        host.autosave.finish();
        host.fx = nullptr;
        EXPECT_FALSE(host.autosave.hung) << "the host waited for its autosave, which waited for our lock";
        EXPECT_EQ(host.told, c.told);
        gui->close();
    }
}
