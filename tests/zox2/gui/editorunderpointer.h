// The editor open in a host's window on a virtual X server, with a pointer
// that presses through XTest and idles the editor as a host would between.
#pragma once

#include <memory>

#include "editorrig.h"
#include "hostwindow.h"
#include "pointerrig.h"

class EditorUnderPointer : public EditorInHostWindow {
protected:
    void SetUp() override
    {
        needsXTest = true;
        EditorInHostWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        e->gui()->setAuditionNotes(0);
        ASSERT_TRUE(openEditor());
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h, [this] { e->call(effEditIdle); });
        // Shown, and past the light show.
        idle(40);
    }
    void TearDown() override
    {
        pointer.reset();
        EditorInHostWindow::TearDown();
    }
    void idle(int times = 1) { pointer->idle(times); }

    std::unique_ptr<PointerRig> pointer;
};
