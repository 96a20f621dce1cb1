// An engine with its editor open offscreen, and the mouse driven through the
// frame as the window system would drive it.
#pragma once

#include "../gui/editorrig.h"
#include <unistd.h>

#include "vstgui.h"

struct OpenEditor {
    InstalledData data;
    std::unique_ptr<EditorEngine> e = makeEditorEngine();

    OpenEditor() { EXPECT_TRUE(gui()->open(nullptr)); }
    ~OpenEditor()
    {
        if (gui() && gui()->getFrame())
            gui()->close();
    }
    Zuz303Gui* gui() const { return e->gui(); }
    Zuz303& engine() const { return *e->engine; }
    CFrame* frame() const { return gui()->getFrame(); }

    // The centre of a view in frame coordinates.
    static CPoint centre(CView* view)
    {
        CPoint p = view->getViewSize().getTopLeft();
        p.offset(view->getViewSize().getWidth() / 2, view->getViewSize().getHeight() / 2);
        // A view's rectangle is in its parent's coordinates.
        view->localToFrame(p);
        return p;
    }
    void down(CPoint p, int32_t buttons = kLButton) { frame()->platformOnMouseDown(p, CButtonState(buttons)); }
    void move(CPoint p, int32_t buttons = kLButton) { frame()->platformOnMouseMoved(p, CButtonState(buttons)); }
    void up(CPoint p) { frame()->platformOnMouseUp(p, CButtonState(0)); }
    void click(CView* view)
    {
        ASSERT_NE(view, nullptr);
        const CPoint p = centre(view);
        down(p);
        up(p);
    }
    // Runs the frame's view idle now (it runs when due).
    void idleFor(int ms)
    {
        for (int i = 0; i < ms / 10; i++) {
            frame()->idle();
            usleep(10000);
        }
    }
};
