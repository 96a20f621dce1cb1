// The window side of a frame: where it draws and where its events come from.
// The offscreen form draws into an image in memory; a windowed form shows the
// same image in a native window and feeds its events back into the frame
// through CFrame's platformOn... calls.
#pragma once

#include "crect.h"

typedef struct _cairo_surface cairo_surface_t;
class CFrame;
class COptionMenu;
class IPointerSource;

class IPlatformFrame {
public:
    virtual ~IPlatformFrame() {}

    // Makes the back end for a frame; parent is the host's native window, or
    // null for an offscreen frame.
    static IPlatformFrame* create(CFrame* frame, void* parent, const CRect& size);

    // The surface the frame draws into; it covers the whole frame.
    virtual cairo_surface_t* getSurface() = 0;
    // The frame has redrawn r (frame coordinates) into the surface: show it.
    virtual void present(const CRect& r) = 0;
    virtual bool setSize(const CRect& size) = 0;
    // Runs pending window events into the frame; called from the frame's idle.
    virtual void pumpEvents() {}
    // Redraws at once what the window system asks to have redrawn, handling
    // no input, and waits until the window shows it.
    virtual void drawExposedNow() {}
    // Shows the menu as a popup at where (frame coordinates) until the user
    // picks an entry or cancels; on a pick, fills the menu that holds the entry
    // (the root or one of its sub-menus) and the entry's index.
    virtual bool popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu, int32_t& chosenIndex) = 0;
    // The live pointer for controls that poll it; none for an offscreen frame.
    virtual IPointerSource* getPointerSource() { return nullptr; }
    // The native window's id, when there is one.
    virtual void* getNativeWindow() const { return nullptr; }
    // Where the native window stands: shown (mapped, its ancestors too),
    // hidden, or gone (destroyed). An offscreen frame counts as shown.
    enum class WindowState { kShown, kHidden, kGone };
    virtual WindowState windowState() { return WindowState::kShown; }
    // The editor closed while the frame is still held (a menu or dialog of
    // its window unwinding): the native window goes now, and nothing is
    // drawn or shown any more.
    virtual void closeWindow() {}
};
