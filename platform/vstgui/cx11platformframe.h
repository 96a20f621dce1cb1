// The window back end of a frame on Linux: a child window of the host's X11
// window. The frame draws into an image that is copied to the window; the
// window's events are read on the frame's idle (the host's effEditIdle), so
// nothing waits on a faster timer. Option menus pop up as override-redirect
// windows with the pointer and keyboard grabbed until a pick or a cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cpointersource.h"
#include "iplatformframe.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

class CX11PlatformFrame : public IPlatformFrame {
public:
    // Null when no display can be opened or the parent is no window.
    static CX11PlatformFrame* create(CFrame* frame, unsigned long parentWindow, const CRect& size);
    ~CX11PlatformFrame() override;

    cairo_surface_t* getSurface() override { return closed ? nullptr : image; }
    void present(const CRect& r) override;
    bool setSize(const CRect& size) override;
    void pumpEvents() override;
    void drawExposedNow() override;
    bool popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu, int32_t& chosenIndex) override;
    IPointerSource* getPointerSource() override { return &pointer; }
    void* getNativeWindow() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
    void closeWindow() override;
    // Asks the server (a round trip).
    WindowState windowState() override;

    Display* getDisplay() const { return display; }
    bool isWindowAlive() const { return !windowGone; }

    // Called once a popup window shows and holds the pointer (tests drive it
    // from here).
    static void setPopupObserver(std::function<void(unsigned long popupWindow)> observer);

    // While the thread waits for a dialog of another program: every open
    // window draws again what got exposed and what is dirty; its input is
    // dropped, except the release of a press it was holding, which waits for
    // the next pumpEvents (the pointer goes to the dialog meanwhile).
    // Registered as the desktop services' dialog wait when the first window opens.
    static void serviceAllWhileBlocked();
    // The same for every window but the one of except (a dialog window of
    // ours running its modal loop, whose frame takes its input itself).
    static void serviceOthersWhileBlocked(const CFrame* except);
    // While a dialog window of ours is modal, its frame alone takes input:
    // the pumpEvents of every other window only draws, as above. Null when
    // none is; returns the one before (modal loops nest).
    static const CFrame* setModalFrame(const CFrame* frame);
    // The display connections of the open windows.
    static void appendConnections(std::vector<int>& fds);

    // Popup layout, in pixels.
    static const int kPopupItemHeight = 18;
    static const int kPopupSeparatorHeight = 7;
    static const int kPopupBorder = 3;

private:
    struct PopupLevel;

    // The server's pointer relative to the window; no button once the window
    // is gone. Each read waits a moment so a polling drag does not spin.
    class Pointer : public IPointerSource {
    public:
        explicit Pointer(CX11PlatformFrame& owner) : owner(owner) {}
        void readPointer(CPoint& where, int32_t& buttons) override;

    private:
        CX11PlatformFrame& owner;
    };
    Pointer pointer{*this};

    CX11PlatformFrame(CFrame* frame, Display* display, unsigned long parent);
    bool open(const CRect& size);
    void handleEvent(XEvent& e);
    void serviceWhileBlocked();
    void flushExposed();
    void grabPointer(unsigned long time);
    void ungrabPointer();

    // Popups.
    bool openLevel(std::vector<PopupLevel*>& levels, COptionMenu* menu, int rootX, int rootY);
    void closeLevelsFrom(std::vector<PopupLevel*>& levels, size_t first);
    void drawLevel(PopupLevel* level);

    CFrame* frame;
    Display* display;
    unsigned long parent;
    unsigned long window = 0;
    void* visual = nullptr;
    int depth = 0;
    cairo_surface_t* image = nullptr;       // what the frame draws into
    int width = 0, height = 0;
    bool windowGone = false;
    bool closed = false;  // closeWindow ran
    bool grabbed = false;
    bool hasExposed = false;
    CRect exposed;
    // The release of a held press that came while a dialog was up.
    XEvent* heldRelease = nullptr;
    // Double clicks and the press that opened a popup.
    unsigned long lastPressTime = 0;
    unsigned int lastPressButton = 0;
    int lastPressX = 0, lastPressY = 0;
};
