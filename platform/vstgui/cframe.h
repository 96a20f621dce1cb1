// The top container of an editor window. It takes the window's events and
// hands them to its views (a press captures the mouse for the view that took
// it until the release), tracks the view under the pointer for enter and exit,
// keeps the keyboard focus, runs the view idle about 30 times a second, and
// redraws the regions marked invalid. The window itself is behind an
// IPlatformFrame: an offscreen image, or a native window.
#pragma once

#include <functional>
#include <vector>

#include "cviewcontainer.h"

class AEffGUIEditor;
class COptionMenu;
class IPlatformFrame;
class IPointerSource;

enum CKnobMode { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class CFrame : public CViewContainer {
public:
    // systemWindow is the host's parent window, or null for an offscreen frame.
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
    ~CFrame() override;

    bool setSize(CCoord width, CCoord height);
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    // Null once the editor let go of the window (detachEditor).
    AEffGUIEditor* getEditor() const { return editor; }
    // The editor lets go of the window for good (it closed, or lost what it
    // edits): the window's controls reach neither it nor anyone else of
    // theirs from now on (whatever of them runs, a held control, unwinds as
    // a cancel), and the frame calls it no more. closeWindow does it too.
    void detachEditor();
    bool editorDetached() const { return detached; }
    IPlatformFrame* getPlatformFrame() const { return platform; }
    void* getSystemWindow() const { return systemWindow; }
    int32_t getKnobMode() const;

    // Window events, in frame coordinates.
    CMouseEventResult platformOnMouseDown(const CPoint& where, const CButtonState& buttons);
    CMouseEventResult platformOnMouseMoved(const CPoint& where, const CButtonState& buttons);
    CMouseEventResult platformOnMouseUp(const CPoint& where, const CButtonState& buttons);
    void platformOnMouseExited(const CPoint& where, const CButtonState& buttons);
    bool platformOnWheel(const CPoint& where, float distance, const CButtonState& buttons);
    bool platformOnKeyDown(VstKeyCode& key);
    bool platformOnKeyUp(VstKeyCode& key);
    // The window needs r redrawn from scratch (an expose).
    void platformDrawRect(const CRect& r);

    // Pumps window events, runs the view idle when due, and redraws what is
    // dirty; while a control follows a press it takes no window events (the
    // press's own come through the pointer).
    void idle();
    // The same without window events: what a polling gesture calls on each
    // pass. During a press the frame sent in polling mode it also runs the
    // host's modal pass (modalpass.h) and then the thread's event loop
    // (setEventLoopPass).
    void doIdleStuff();
    // What of the thread's event loop a held control runs on each pass, as
    // the older toolkit's idle runs its event loop: the due timers (an Audio
    // Unit view idles its editor from one) and the work other threads handed
    // over, no window events. The layer that has the loop sets it.
    static void setEventLoopPass(void (*pass)());
    // A control follows a press the frame sent in polling mode: what idles
    // meanwhile starts no modal loop of its own.
    bool followsPress() const { return gestureRunning; }

    // Polling mode (the older toolkit's controls): a press goes to the view's
    // mouse(), which follows the drag through the pointer source until the
    // release; moves and releases in between are not sent to views. The
    // gesture is a modal loop of the frame's editor: once the host asks the
    // loops to end, or the editor's window is gone, the pointer reads as let
    // go.
    void setPollingMouse(bool state) { pollingMouse = state; }
    bool getPollingMouse() const { return pollingMouse; }
    // The pointer polling reads: one set here (not owned; tests play a
    // track), else the window's, else none.
    void setPointerSource(IPointerSource* source) { pointerSource = source; }
    IPointerSource* getPointerSource() const;
    // The gesture running now was ended: polling reads no button held.
    bool gestureWasEnded() const { return gestureRunning && gestureEnded; }
    // Redraws the invalid regions now.
    void updateDirtyRegion();
    // Brings the window up to date before something holds up the idle (a
    // modal dialog): draws what is dirty and what the window system asks for.
    void drawNow();
    void invalidFrameRect(const CRect& r);
    bool hasDirtyRegion() const { return !dirtyRects.empty(); }
    void invalid() override;

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    CView* getMouseOverView() const { return mouseOverView; }
    const CPoint& getCurrentMouseLocation() const { return mouseLocation; }
    CButtonState getCurrentMouseButtons() const { return mouseButtons; }

    // Edit gestures of controls, passed to the editor.
    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    bool popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu, int32_t& chosenIndex);
    // A menu of this frame is up and holds the thread: the editor's idle goes
    // on as the host's timer would run it, and the window shows what changed.
    // The popup's loop calls it when the menu shows and then about as often
    // as the view idle runs.
    void idleWhilePopup();

    void addIdleView(CView* view);
    void removeIdleView(CView* view);
    // A view leaves the frame: forget every pointer to it.
    void viewRemoved(CView* view);

    bool isTypeOf(const char* className) const override;
    // The editor lets the frame go while a menu or dialog of its window may
    // still hold it: the window goes now, and whenReleased runs when the
    // last reference goes, before the frame is deleted (what the window's
    // views still use lives until then).
    void closeWindow(std::function<void()> whenReleased);
    void forget() override;

    static const uint64_t kIdleInterval = 33;  // milliseconds

private:
    void runIdleWork();
    void updateMouseOver(const CPoint& where, const CButtonState& buttons);

    AEffGUIEditor* editor;
    void* systemWindow;
    IPlatformFrame* platform = nullptr;
    std::vector<CRect> dirtyRects;
    std::vector<CView*> idleViews;
    CView* focusView = nullptr;
    CView* mouseOverView = nullptr;
    CPoint mouseLocation;
    CButtonState mouseButtons;
    uint64_t nextIdleTicks = 0;
    bool idleRanOnce = false;
    bool pollingMouse = false;
    bool detached = false;
    bool gestureRunning = false, gestureEnded = false;
    IPointerSource* pointerSource = nullptr;
    bool inIdle = false;
    std::function<void()> onRelease;
};
