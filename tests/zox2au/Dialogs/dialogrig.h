// The rig of the dialog tests: a 32-bit engine in a fresh data folder, the
// virtual clock, scripted desktop services and clipboard, an editor that
// records what the dialogs change, and a script of user actions that run as
// event-loop timers inside the dialog's modal loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyzerclipboard.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "ccontrol.h"
#include "cframe.h"
#include "chunkstress.h"
#include "desktopservices.h"
#include "dialogeditor.h"
#include "testsupport.h"
#include "vstkeycode.h"
#include "wavetablefiles.h"

// Records every change a dialog makes to the editor's settings.
class RecordingEditor : public DialogEditor {
public:
    int getClearConfirm() override { return clearConfirm; }
    void setClearConfirm(int on) override { clearConfirm = on; }
    int getAuditionNotes() override { return auditionNotes; }
    void setAuditionNotes(int on) override { auditionNotes = on; }
    int getGuiKnobMode() override { return knobMode; }
    void setGuiKnobMode(int mode) override { knobMode = mode; }
    bool WriteGuiConfig(const char* name) override
    {
        written.push_back(name);
        return writeWorks;
    }
    bool ReadGuiConfig(const char* name) override
    {
        read.push_back(name);
        return false;
    }
    void setDefaultSkin() override { defaultSkinCalls++; }

    int clearConfirm = 1, auditionNotes = 1, knobMode = 2, defaultSkinCalls = 0;
    bool writeWorks = true;
    std::vector<std::string> written, read;
};

// A clipboard the test fills and reads.
struct TestClipboard {
    static std::string& text()
    {
        static std::string t;
        return t;
    }
    static bool& reachable()
    {
        static bool r = true;
        return r;
    }
    static bool get(std::string& out)
    {
        if (!reachable()) return false;
        out = text();
        return true;
    }
    static bool set(const std::string& in)
    {
        if (!reachable()) return false;
        text() = in;
        return true;
    }
};

// The user's pointer on a control: a click in its middle (or at a
// fraction of its height).
inline void click(carbon::Window* w, carbon::ControlID id, double fromTop = 0.5)
{
    CControl* c = w->getControl(id);
    ASSERT_NE(c, nullptr) << carbon::fourCharText(id.signature) << " " << id.id;
    const CRect& r = c->getViewSize();
    const CPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() * fromTop);
    w->getFrame()->platformOnMouseDown(p, CButtonState(kLButton));
    w->getFrame()->platformOnMouseUp(p, CButtonState(0));
}
inline void clickCommand(carbon::Window* w, const char (&command)[5])
{
    click(w, {carbon::fourCharCode(command), 0});
}
// A slider dragged to a value: the toolkit sets it and tells the window.
inline void slide(carbon::Window* w, carbon::ControlID id, int value)
{
    CControl* c = w->getControl(id);
    ASSERT_NE(c, nullptr);
    c->beginEdit();
    c->setValue(float(value));
    c->valueChanged();
    c->endEdit();
}
// An item picked from a pop-up menu.
inline void pick(carbon::Window* w, carbon::ControlID id, int item)
{
    w->setControlValue(id, item);
    w->getControl(id)->valueChanged();
}
// Clicks into an edit field, deletes its text and types.
inline void typeInto(carbon::Window* w, carbon::ControlID id, const std::string& text)
{
    click(w, id);
    for (size_t i = w->getControlText(id).size(); i > 0; i--) {
        VstKeyCode k{};
        k.virt = VKEY_BACK;
        w->getFrame()->platformOnKeyDown(k);
    }
    for (char ch : text) {
        VstKeyCode k{};
        k.character = ch;
        w->getFrame()->platformOnKeyDown(k);
    }
}

// Every way a user ends a dialog: its two buttons and the close box.
struct ClosingWay {
    const char* how;
    void (*close)(carbon::Window*);
};
inline const std::vector<ClosingWay>& closingWays()
{
    static const std::vector<ClosingWay> ways = {
        {"OK", [](carbon::Window* w) { clickCommand(w, "ok  "); }},
        {"Cancel", [](carbon::Window* w) { clickCommand(w, "not!"); }},
        {"close box", [](carbon::Window* w) { w->requestClose(); }},
    };
    return ways;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* d = std::getenv("DISPLAY")) savedDisplay = d, hadDisplay = true;
        unsetenv("DISPLAY");  // the dialogs' windows draw offscreen here
        installWavetableFiles(folder);
        DesktopServices::install(&desktop);
        TestClipboard::text().clear();
        TestClipboard::reachable() = true;
        analyzer::setClipboardAccess({&TestClipboard::get, &TestClipboard::set});
    }
    void TearDown() override
    {
        analyzer::setClipboardAccess({nullptr, nullptr});
        DesktopServices::install(nullptr);
        EXPECT_EQ(carbon::installedEventLoopTimerCount(), 0u) << "a timer outlived its dialog";
        if (hadDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    }

    void makeEngine(const std::string& config = "")
    {
        if (!config.empty()) folder.write("Config.ini", config);
        engine = ::makeEngine(host);
        engine->setSampleRate(44100);
    }

    // A step of the script, ms after the dialog opened; the dialog's window
    // is the modal one by then.
    void at(uint64_t ms, std::function<void(carbon::Window*)> step)
    {
        carbon::installEventLoopTimer(ms / 1000.0, 0, [step](carbon::EventLoopTimer*) {
            carbon::Window* w = carbon::getAppModalWindow();
            ASSERT_NE(w, nullptr) << "no dialog open";
            step(w);
        });
    }

    // At ms a host thread restores chunk while the dialog is up, and keeps
    // the engine's chunk right after in *after.
    void restoreFromHostThread(uint64_t ms, const std::vector<uint8_t>& chunk, std::vector<uint8_t>* after)
    {
        at(ms, [this, &chunk, after](carbon::Window*) {
            std::thread host([&] {
                engine->setChunk(const_cast<uint8_t*>(chunk.data()), (VstInt32)chunk.size(), false);
                *after = stressChunkOf(*engine);
            });
            host.join();
        });
    }
    // At ms the user ends the dialog that way, if it is still up; the loop
    // runs on after the dialog until then.
    void closeIfUp(uint64_t ms, void (*close)(carbon::Window*), const std::function<void()>& runDialog)
    {
        const uint64_t end = carbon::eventLoopTime() + ms;
        carbon::installEventLoopTimer(ms / 1000.0, 0, [close](carbon::EventLoopTimer*) {
            if (carbon::Window* w = carbon::getAppModalWindow()) close(w);
        });
        runDialog();
        if (carbon::eventLoopTime() <= end) carbon::runCurrentEventLoop((end + 1 - carbon::eventLoopTime()) / 1000.0);
    }

    carbon::VirtualClock clock;
    TempDataFolder folder;
    TestHost host;
    ScriptedDesktop desktop;
    std::unique_ptr<Zuz303> engine;
    RecordingEditor editor;
    std::string savedDisplay;
    bool hadDisplay = false;
};

