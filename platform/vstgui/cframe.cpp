/*
 * Dispatches window events to the views, keeps the dirty region and redraws it, and paces the view
 * idle. Each entry point holds a reference on the frame (remember/forget) for its duration. Press,
 * move, release, wheel and key input run inside a modal::OwnerScope of the editor. Invalidated
 * rectangles collect in dirtyRects, merged so they never overlap; updateDirtyRegion draws them
 * through a fresh CDrawContext and then presents them. idle, doIdleStuff and idleWhilePopup all
 * end in runIdleWork, which runs the idle views at most once per kIdleInterval and then redraws.
 */
#include "cframe.h"

#include <algorithm>
#include <cstring>

#include "aeffguieditor.h"
#include "cdrawcontext.h"
#include "iplatformframe.h"
#include "modalpass.h"
#include "platformticks.h"

namespace {
void (*gEventLoopPass)() = nullptr;
}  // namespace

// Stored in a file-level pointer shared by all frames. doIdleStuff calls it only during a polling
// gesture that the host has not ended.
void CFrame::setEventLoopPass(void (*pass)()) { gEventLoopPass = pass; }

CFrame::CFrame(const CRect& s, void* window, AEffGUIEditor* ed)
    : CViewContainer(CRect(0, 0, s.getWidth(), s.getHeight())), editor(ed), systemWindow(window) {
    frame = this;
    platform = IPlatformFrame::create(this, window, size);
    // Marks the whole frame dirty so the first update draws everything.
    invalid();
}

CFrame::~CFrame() {
    removeAll(true);
    idleViews.clear();
    delete platform;
    frame = nullptr;
}

void CFrame::closeWindow(std::function<void()> whenReleased) {
    detachEditor();
    if (platform) platform->closeWindow();
    dirtyRects.clear();
    // The dirty rects are dropped along with the window. whenReleased is kept until forget sees
    // the last reference go.
    onRelease = std::move(whenReleased);
}

void CFrame::detachEditor() {
    editor = nullptr;
    detached = true;
}

void CFrame::forget() {
    // This only runs when this forget drops the last reference. onRelease is moved out and cleared
    // before the call, so a reference taken and given back inside release() finds it empty and
    // does not run it again.
    if (getNbReference() == 1 && onRelease) {
        // Still whole while it runs: what it releases may take and give back a reference.
        std::function<void()> release = std::move(onRelease);
        onRelease = nullptr;
        release();
    }
    CViewContainer::forget();
}

bool CFrame::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CFrame") == 0) || CViewContainer::isTypeOf(className);
}

bool CFrame::setSize(CCoord width, CCoord height) {
    CRect r(0, 0, width, height);
    // The same size counts as success with nothing done. Otherwise the size and mouseable area
    // change even if the platform resize fails, stale dirty rects are dropped, and the whole new
    // area is marked dirty.
    if (r == size) return true;
    size = r;
    mouseableArea = r;
    bool ok = platform && platform->setSize(r);
    dirtyRects.clear();
    invalid();
    return ok;
}

void CFrame::setViewSize(const CRect& rect, bool) { setSize(rect.getWidth(), rect.getHeight()); }

// With no editor (none given, or detached), knobs use circular mode.
int32_t CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : kCircularMode; }

void CFrame::invalid() { invalidFrameRect(size); }

void CFrame::invalidFrameRect(const CRect& rect) {
    CRect r = rect;
    r.bound(size);
    // Each rect is cut to the frame; one lying wholly outside becomes empty and is dropped.
    if (r.isEmpty()) return;
    // Merge overlapping regions so each pixel is drawn once per update.
    bool merged = true;
    // After each merge the scan restarts, because the grown rect may now overlap rects already
    // passed. For example, with dirty (0,0,10,10) and (20,0,30,10), adding (5,0,25,10) absorbs the
    // first to give (0,0,25,10). The rescan then absorbs the second, leaving one rect (0,0,30,10).
    while (merged) {
        merged = false;
        for (auto it = dirtyRects.begin(); it != dirtyRects.end(); ++it) {
            if (it->rectOverlap(r)) {
                r.unite(*it);
                dirtyRects.erase(it);
                merged = true;
                break;
            }
        }
    }
    dirtyRects.push_back(r);
}

void CFrame::updateDirtyRegion() {
    invalidDirtyViews();
    if (dirtyRects.empty() || !platform || !platform->getSurface()) return;
    std::vector<CRect> rects;
    // The list is swapped out before drawing. Rects invalidated while drawing collect for the next
    // update instead of changing the vector being walked.
    rects.swap(dirtyRects);
    CDrawContext context(platform->getSurface());
    for (const CRect& r : rects) {
        // Each rect is cleared and drawn under its own clip, then the clip is reset. Presenting
        // waits until every rect is drawn.
        context.setClipRect(r);
        context.clearRect(r);
        drawRect(&context, r);
        context.resetClipRect();
    }
    for (const CRect& r : rects) platform->present(r);
}

void CFrame::drawNow() {
    remember();
    updateDirtyRegion();
    if (platform) platform->drawExposedNow();
    forget();
}

void CFrame::platformDrawRect(const CRect& r) {
    // The exposed area joins whatever was pending and is drawn at once.
    invalidFrameRect(r);
    updateDirtyRegion();
}

void CFrame::idle() {
    // inIdle stops re-entry, so an idle reached from inside this one, for instance from a pumped
    // event, returns at once. During a polling gesture, window events are not pumped.
    if (inIdle) return;
    inIdle = true;
    remember();
    if (platform && !gestureRunning) platform->pumpEvents();
    runIdleWork();
    inIdle = false;
    forget();
}

void CFrame::idleWhilePopup() {
    remember();
    if (editor) editor->idle();
    runIdleWork();
    forget();
}

void CFrame::doIdleStuff() {
    remember();
    // This only happens during a polling gesture not yet ended. Once runPass returns true, no
    // further passes run and polling reads the buttons as released (gestureWasEnded).
    if (gestureRunning && !gestureEnded) {
        gestureEnded = modal::runPass();
        if (!gestureEnded && gEventLoopPass) gEventLoopPass();
    }
    runIdleWork();
    forget();
}

IPointerSource* CFrame::getPointerSource() const {
    // A source set on the frame wins over the window's own.
    if (pointerSource) return pointerSource;
    return platform ? platform->getPointerSource() : nullptr;
}

void CFrame::runIdleWork() {
    uint64_t now = getPlatformTicks();
    // Work is due on the first run, or once now reaches the deadline. The deadline advances from
    // the last deadline rather than from now, to keep a steady beat; if it is still past, it
    // restarts from now, so one call never runs a burst. For example, with deadline 133 called at
    // 180, 166 is already past, so the next deadline is 213.
    if (!idleRanOnce || now >= nextIdleTicks) {
        // Keep the pace without bursts after a slow host call.
        nextIdleTicks = idleRanOnce ? nextIdleTicks + kIdleInterval : now + kIdleInterval;
        if (nextIdleTicks <= now) nextIdleTicks = now + kIdleInterval;
        idleRanOnce = true;
        // The loop walks a copy because onIdle may add or remove idle views. A view removed
        // meanwhile is skipped, one added waits for the next round, and each is held by a
        // reference during its call.
        std::vector<CView*> copy = idleViews;
        for (CView* v : copy) {
            if (std::find(idleViews.begin(), idleViews.end(), v) == idleViews.end()) continue;
            v->remember();
            v->onIdle();
            v->forget();
        }
    }
    // Redrawing happens on every call, whether or not the idle was due.
    updateDirtyRegion();
}

void CFrame::addIdleView(CView* view) {
    // Null and duplicates are ignored, so each view idles at most once per round.
    if (view && std::find(idleViews.begin(), idleViews.end(), view) == idleViews.end()) idleViews.push_back(view);
}

void CFrame::removeIdleView(CView* view) {
    idleViews.erase(std::remove(idleViews.begin(), idleViews.end(), view), idleViews.end());
}

void CFrame::viewRemoved(CView* view) {
    removeIdleView(view);
    if (focusView == view) {
        focusView = nullptr;
        view->looseFocus();
    }
    if (mouseOverView == view) mouseOverView = nullptr;
}

void CFrame::setFocusView(CView* view) {
    // focusView changes before the old view's looseFocus runs. The new view gets takeFocus only if
    // that handler did not move the focus elsewhere.
    if (view == focusView) return;
    CView* old = focusView;
    focusView = view;
    if (old) old->looseFocus();
    if (focusView == view && view) view->takeFocus();
}

void CFrame::updateMouseOver(const CPoint& where, const CButtonState& buttons) {
    // Exit and enter get the point in each view's local coordinates. The entered view is told only
    // if the exited view's handler left mouseOverView unchanged.
    CView* over = getViewAt(where, true);
    if (over == mouseOverView) return;
    CView* old = mouseOverView;
    mouseOverView = over;
    if (old) {
        old->remember();
        CPoint p = where;
        old->frameToLocal(p);
        old->onMouseExited(p, buttons);
        old->forget();
    }
    if (over && mouseOverView == over) {
        over->remember();
        CPoint p = where;
        over->frameToLocal(p);
        over->onMouseEntered(p, buttons);
        over->forget();
    }
}

CMouseEventResult CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons) {
    // The editor's work: the loops it starts are the editor's, and the
    // editor stays whole until this returns, whatever the host closes.
    modal::OwnerScope scope(editor);
    remember();
    mouseLocation = where;
    mouseButtons = buttons;
    // While a view has captured the mouse, hover tracking stays as it is.
    if (!getMouseDownView()) updateMouseOver(where, buttons);
    // A press outside the focused view takes the focus away from it.
    if (focusView && getViewAt(where, true) != focusView) setFocusView(nullptr);
    CPoint p = where;
    CMouseEventResult r = kMouseEventNotHandled;
    if (pollingMouse) {
        if (getMouseEnabled() && platform && platform->getSurface()) {
            CDrawContext context(platform->getSurface());
            // The control holds the thread until the release. As in a modal
            // loop, the host goes on through its pass on each of the
            // gesture's idles, and a gesture the host ends, or its window
            // gone, reads as let go from then on.
            modal::Loop gesture(modal::Shows::kNothing);
            // The outer gesture's flags are saved and restored, so a press nested inside another
            // gesture leaves them as they were. With no surface, nothing reaches the view and the
            // press reports not handled.
            const bool outerRunning = gestureRunning, outerEnded = gestureEnded;
            gestureRunning = true;
            gestureEnded = false;
            // The polled buttons never carry the double-click mark: leave it
            // out so the first pass does not read as a change of buttons.
            mouse(&context, p, buttons & ~kDoubleClick);
            gestureRunning = outerRunning;
            gestureEnded = outerEnded;
            r = kMouseEventHandled;
        }
        // Redraws after the gesture, or after a press that could not start one.
        updateDirtyRegion();
    } else if (getMouseEnabled()) {
        r = onMouseDown(p, buttons);
    }
    forget();
    return r;
}

CMouseEventResult CFrame::platformOnMouseMoved(const CPoint& where, const CButtonState& buttons) {
    mouseLocation = where;
    mouseButtons = buttons;
    // In polling mode, moves are only recorded; the running gesture reads the pointer itself.
    if (pollingMouse) return kMouseEventHandled;
    modal::OwnerScope scope(editor);
    remember();
    if (!getMouseDownView()) updateMouseOver(where, buttons);
    CPoint p = where;
    CMouseEventResult r = getMouseEnabled() ? onMouseMoved(p, buttons) : kMouseEventNotHandled;
    forget();
    return r;
}

CMouseEventResult CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons) {
    modal::OwnerScope scope(editor);
    remember();
    mouseLocation = where;
    // Only the modifiers are kept, so afterwards no button reads as held.
    mouseButtons = CButtonState(buttons.getModifierState());
    if (pollingMouse) {
        forget();
        return kMouseEventHandled;
    }
    CPoint p = where;
    CMouseEventResult r = onMouseUp(p, buttons);
    // Hover is rechecked after the release, since moves during the capture skipped
    // updateMouseOver.
    updateMouseOver(where, mouseButtons);
    forget();
    return r;
}

void CFrame::platformOnMouseExited(const CPoint& where, const CButtonState& buttons) {
    if (getMouseDownView()) return;  // the captured view still gets the release
    remember();
    if (CView* old = mouseOverView) {
        mouseOverView = nullptr;
        old->remember();
        CPoint p = where;
        old->frameToLocal(p);
        old->onMouseExited(p, buttons);
        old->forget();
    }
    forget();
}

bool CFrame::platformOnWheel(const CPoint& where, float distance, const CButtonState& buttons) {
    if (!getMouseEnabled()) return false;
    modal::OwnerScope scope(editor);
    remember();
    mouseLocation = where;
    bool r = onWheel(where, distance, buttons);
    forget();
    return r;
}

bool CFrame::platformOnKeyDown(VstKeyCode& key) {
    if (!focusView) return false;
    modal::OwnerScope scope(editor);
    remember();
    CView* v = focusView;
    v->remember();
    // A view returning -1 has not handled the key; any other value counts as handled.
    bool r = v->onKeyDown(key) != -1;
    v->forget();
    forget();
    return r;
}

bool CFrame::platformOnKeyUp(VstKeyCode& key) {
    if (!focusView) return false;
    modal::OwnerScope scope(editor);
    remember();
    CView* v = focusView;
    v->remember();
    bool r = v->onKeyUp(key) != -1;
    v->forget();
    forget();
    return r;
}

void CFrame::beginEdit(int32_t tag) {
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag) {
    if (editor) editor->endEdit(tag);
}

bool CFrame::popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu, int32_t& chosenIndex) {
    // Without a platform window, no menu shows and false is returned.
    return platform && platform->popupMenu(root, where, chosenMenu, chosenIndex);
}
