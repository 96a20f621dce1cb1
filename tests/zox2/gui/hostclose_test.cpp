// zox2.so loaded through the VST ABI by a host of the test's own that closes
// the editor (effEditClose) or the plug-in (effClose) under the musician's
// work: from its audioMasterIdle while the pattern menu is up, or while an
// alert a menu's entry raised is up, and between the press on a knob and its
// release. The menu, and the rest of what the entry would have done, end as
// a cancel: nothing shows after the close, the closed plug-in calls its host
// no more, and nothing closed is touched (the sanitizers judge the memory).
// A knob's gesture the host heard begin is ended for a plug-in still open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "editorrig.h"
#include "hostwindow.h"
#include "pointerrig.h"
#include "vsthost.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class PluginClosedByItsHost : public HostWindowOnScreen {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Where the controls are.
        reference = makeEditorEngine();
        ASSERT_TRUE(reference->gui()->open(nullptr));

        std::string error;
        host = VstPluginHost::load(ZOX2_SO_PATH, &error);
        ASSERT_NE(host, nullptr) << error;
        host->open();
        host->setSampleRate(44100);
        host->setBlockSize(512);
        host->resume();
        ERect* r = nullptr;
        ASSERT_EQ(host->dispatch(effEditGetRect, 0, 0, &r), 1);
        makeWindow(r->right - r->left, r->bottom - r->top);
        ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        open = true;
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h, [this] {
            if (open)
                host->dispatch(effEditIdle);
        });
        pointer->idle(40);
    }
    void TearDown() override
    {
        pointer.reset();
        host.reset();
        if (reference)
            reference->gui()->close();
        reference.reset();
        HostWindowOnScreen::TearDown();
    }

    const CControl* control(int tag) const { return reference->gui()->getControl(tag); }

    // What the host closes now, from wherever it is.
    enum class Closes { kEditor, kPlugin };
    void close(Closes what)
    {
        open = false;
        if (what == Closes::kEditor) {
            host->dispatch(effEditClose);
        } else {
            host->close();
            callsAtClose = host->callbacks;
        }
    }

    InstalledData data;
    std::unique_ptr<EditorEngine> reference;
    std::unique_ptr<VstPluginHost> host;
    bool open = false;
    int callsAtClose = -1;
    std::unique_ptr<PointerRig> pointer;
};

TEST_F(PluginClosedByItsHost, FromItsIdleUnderThePatternMenuEndsTheMenuAsACancel)
{
    const CControl* button = control(105);
    ASSERT_NE(button, nullptr);
    // The host's idle: once the menu shows, a few passes on, it closes the
    // plug-in there and then.
    int passesWithMenu = 0;
    host->onIdle = [&] {
        if (!open || popupsOnScreen(dpy) < 1 || ++passesWithMenu < 3)
            return;
        close(Closes::kPlugin);
    };
    pointer->click(button);
    pointer->idle(5);
    host->onIdle = nullptr;

    ASSERT_FALSE(open) << "the menu never showed";
    EXPECT_EQ(host->callbacks, callsAtClose) << "the closed plug-in called its host";
    XSync(dpy, False);
    EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";
    EXPECT_EQ(childWindows(dpy, parent), 0) << "the closed editor's window stays";
}

// "Set Default Skin" (the option menu's entry 15, below three separators)
// cannot write "Gui.ini" and says so in an alert, after which it would show
// the skin alert. From the first alert's pass the host closes the editor, or
// the plug-in: the entry ends there, and no dialog shows for what was closed.
TEST_F(PluginClosedByItsHost, FromItsIdleUnderAnAlertOfAMenusEntryEndsTheEntryAsACancel)
{
    // zox2.so's dialogs are a stand-in zenity's, each of which logs itself
    // and stays up until the host ends it or the folder holds an answer.
    struct SearchedFirst {
        explicit SearchedFirst(const std::string& folder) : had(std::getenv("PATH") != nullptr)
        {
            if (had)
                old = std::getenv("PATH");
            setenv("PATH", (folder + ":" + old).c_str(), 1);
        }
        ~SearchedFirst()
        {
            if (had)
                setenv("PATH", old.c_str(), 1);
            else
                unsetenv("PATH");
        }
        bool had;
        std::string old;
    } path(installAnsweringZenity(data.folder));
    ASSERT_EQ(std::remove(data.folder.file("Gui.ini").c_str()), 0);
    ASSERT_EQ(mkdir(data.folder.file("Gui.ini").c_str(), 0755), 0);

    const CControl* button = control(104);
    ASSERT_NE(button, nullptr);
    bool picked = false;
    Closes closes = Closes::kEditor;
    host->onIdle = [&] {
        int x = 0, y = 0;
        if (!picked && topPopupPlace(dpy, &x, &y)) {
            picked = true;
            pointer->clickAt(x + 20, PointerRig::entryY(y, 15, 3));
        } else if (open && data.folder.exists("zenity.log")) {
            close(closes);
            // A dialog shown after the close is answered at once.
            answerStandInZenity(data.folder, "");
        }
    };
    for (Closes what : {Closes::kEditor, Closes::kPlugin}) {
        closes = what;
        SCOPED_TRACE(what == Closes::kEditor ? "editor closed" : "plug-in closed");
        if (!open) {
            std::remove(data.folder.file("zenity.log").c_str());
            std::remove(data.folder.file("zenity.answer").c_str());
            ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
            open = true;
            pointer->idle(40);
        }
        picked = false;
        pointer->click(button);
        pointer->idle(5);

        ASSERT_TRUE(picked) << "the menu never showed";
        ASSERT_FALSE(open) << "the alert never showed";
        EXPECT_EQ(standInZenityCalls(data.folder, nullptr).size(), 1u) << "a dialog showed after the close";
        if (what == Closes::kPlugin) {
            EXPECT_EQ(host->callbacks, callsAtClose) << "the closed plug-in called its host";
        }
        XSync(dpy, False);
        EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";
        EXPECT_EQ(childWindows(dpy, parent), 0) << "the closed editor's window stays";
    }
    host->onIdle = nullptr;
}

// The cutoff knob pressed and turned; the host closes the editor, or the
// plug-in, before the release comes. The host heard the gesture begin, and
// its end as the editor closed, once; a plug-in closed says nothing more.
TEST_F(PluginClosedByItsHost, BetweenAKnobsPressAndItsReleaseEndsTheGestureOfAnOpenPlugin)
{
    const CControl* knob = control(202);
    ASSERT_NE(knob, nullptr);
    struct Case {
        const char* name;
        Closes what;
        int ends;
    };
    const Case cases[] = {{"editor closed", Closes::kEditor, 1}, {"plug-in closed", Closes::kPlugin, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!host) {
            std::string error;
            host = VstPluginHost::load(ZOX2_SO_PATH, &error);
            ASSERT_NE(host, nullptr) << error;
            host->open();
            ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
            open = true;
            pointer->idle(40);
        }
        host->beginEdits = host->endEdits = 0;
        pointer->moveTo(knob);
        pointer->button(true);
        pointer->idle(3);
        pointer->moveTo(knob, 0, -30);
        pointer->idle(3);
        ASSERT_EQ(host->beginEdits, 1) << "the press began no gesture";
        ASSERT_EQ(host->endEdits, 0) << "the gesture ended under the held button";
        EXPECT_FALSE(host->automation.empty()) << "the knob did not turn";
        close(c.what);
        pointer->button(false);
        pointer->idle(3);
        EXPECT_EQ(host->beginEdits, 1);
        EXPECT_EQ(host->endEdits, c.ends);
        if (c.what == Closes::kPlugin) {
            EXPECT_EQ(host->callbacks, callsAtClose) << "the closed plug-in called its host";
        }
        EXPECT_EQ(childWindows(dpy, parent), 0) << "the closed editor's window stays";
        host.reset();
    }
}

}  // namespace
