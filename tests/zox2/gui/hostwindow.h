// A host's own top-level window on a virtual X server of the test's own, and
// the same with an engine whose editor is the real one, ready to open into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editorrig.h"
#include "virtualx.h"

struct _XDisplay;  // Xlib's Display; its header clashes with the toolkit's

class HostWindowOnScreen : public ::testing::Test {
protected:
    // Skips when the machine has no Xvfb (or no XTest, if asked for).
    void SetUp() override;
    void TearDown() override;
    // The host's window: w x h at the screen's top left, shown.
    void makeWindow(int width, int height);
    // The window as the X server shows it, 0xRRGGBB row by row.
    std::vector<uint32_t> screenPixels(int width, int height);

    bool needsXTest = false;
    std::unique_ptr<VirtualX> x;
    _XDisplay* dpy = nullptr;
    unsigned long parent = 0;
    int w = 0, h = 0;  // the window's size when it was made
};

// What a host does from its passes while a window of the plug-in's own is
// up (a file panel, a dialog: up() tells): it hides its window, shows it again
// some passes later, and then the musician answers (answer()).
class HideThenAnswer {
public:
    enum Step { kWaiting, kHidden, kShownAgain, kAnswered };
    HideThenAnswer(_XDisplay* dpy, unsigned long window, std::function<bool()> up, std::function<void()> answer)
        : dpy(dpy), window(window), up(std::move(up)), answer(std::move(answer))
    {
    }
    // One pass of the host's.
    void pass();
    Step step = kWaiting;

private:
    _XDisplay* dpy;
    unsigned long window;
    std::function<bool()> up;
    std::function<void()> answer;
    int passes = 0;  // in this step
};

class EditorInHostWindow : public HostWindowOnScreen {
protected:
    // The window is as large as the editor asks.
    void SetUp() override;
    void TearDown() override;

    // Sizes the window as the editor asks and opens the editor in it.
    bool openEditor();
    void idle(int times = 1, int pauseMilliseconds = 10);

    InstalledData data;
    std::unique_ptr<EditorEngine> e;
};
