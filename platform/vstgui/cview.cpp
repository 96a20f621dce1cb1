/*
 * The base view: its rectangle and mouse area, a reference-counted background bitmap, visibility,
 * alpha and the dirty flag, with default handlers that decline every event. All coordinates are
 * the parent's. localToFrame and frameToLocal walk up the parent chain, adding or subtracting each
 * container's top-left. attached and removed tie the view to a frame, which then takes idle
 * registration and invalidation. mouse runs a whole press synchronously for frames in polling
 * mode, reading the pointer through the frame's pointer source and idling the frame between reads.
 */
#include "cview.h"

#include "cpointersource.h"

#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "cviewcontainer.h"

CView::CView(const CRect& s) : size(s), mouseableArea(s) {}

CView::CView(const CView& o)
    : CBaseObject(o),
      size(o.size),
      mouseableArea(o.mouseableArea),
      background(o.background),
      mouseEnabled(o.mouseEnabled),
      transparent(o.transparent),
      focusWanted(o.focusWanted),
      idleWanted(o.idleWanted),
      visible(o.visible),
      alphaValue(o.alphaValue) {
    // The copy points to the same bitmap, so it takes its own reference to balance the forget in
    // its destructor.
    if (background) background->remember();
}

CView::~CView() {
    if (background) background->forget();
}

bool CView::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CView") == 0) || CBaseObject::isTypeOf(className);
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&) {
    float saved = context->getGlobalAlpha();
    // Alpha multiplies into the alpha the parents have set; for example, 0.5 inside a 0.5
    // container draws at 0.25. The saved value is restored afterwards, so siblings are not
    // affected.
    context->setGlobalAlpha(saved * alphaValue);
    draw(context);
    context->setGlobalAlpha(saved);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
bool CView::onWheel(const CPoint&, float, const CButtonState&) { return false; }
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }
bool CView::onDrop(CDragContainer*, const CPoint&) { return false; }
void CView::onDragEnter(CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDragContainer*, const CPoint&) {}

void CView::setWantsIdle(bool state) {
    if (state == idleWanted) return;
    idleWanted = state;
    if (frame) {
        // The view is registered with the frame only while attached; attached registers it later
        // if the flag was set earlier.
        if (state) frame->addIdleView(this);
        else frame->removeIdleView(this);
    }
}

void CView::invalidRect(const CRect& rect) {
    if (!frame || !visible) return;
    CRect r = rect;
    CPoint tl = r.getTopLeft();
    localToFrame(tl);
    r.moveTo(tl);
    frame->invalidFrameRect(r);
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    if (rect == size) return;
    // Both the old and the new rectangle are invalidated, so the uncovered area is redrawn as
    // well.
    if (invalidate) invalid();
    // A mouse area that was never set apart from the size follows it.
    if (mouseableArea == size) mouseableArea = rect;
    size = rect;
    if (invalidate) invalid();
}

bool CView::hitTest(const CPoint& where, const CButtonState&) { return mouseableArea.pointInside(where); }

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) return;
    // The new reference is taken before the old one is given up.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}

void CView::setVisible(bool state) {
    if (state == visible) return;
    // invalidRect ignores views that are not visible. So when hiding, the view is invalidated
    // before the flag is cleared; when showing, after the flag is set.
    if (!state) invalid();
    visible = state;
    if (state) invalid();
}

void CView::setAlphaValue(float alpha) {
    // The value is clamped to 0..1; for example, 1.5 becomes 1 and -0.2 becomes 0.
    alphaValue = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    setDirty(true);
}

void CView::attached(CViewContainer* p, CFrame* f) {
    parent = p;
    frame = f;
    if (frame && idleWanted) frame->addIdleView(this);
}

void CView::removed() {
    if (frame) frame->viewRemoved(this);
    frame = nullptr;
}

CPoint& CView::localToFrame(CPoint& p) const {
    // Each ancestor container adds its top-left. For example, point (5,5) in a parent at (10,20)
    // inside a container at (100,0) becomes (115,25).
    for (const CViewContainer* c = parent; c; c = c->getParentView()) p.offset(c->getViewSize().getTopLeft());
    return p;
}

CPoint& CView::frameToLocal(CPoint& p) const {
    for (const CViewContainer* c = parent; c; c = c->getParentView()) p -= c->getViewSize().getTopLeft();
    return p;
}

// A view with no press of its own in this form gets its event form, fed by
// polling the pointer until the release, so every view answers a press.
void CView::mouse(CDrawContext*, CPoint& where, int32_t buttons) {
    const int32_t anyButton = kLButton | kMButton | kRButton;
    // -1 means the caller did not read the buttons, so they are read from the pointer now.
    if (buttons == -1) buttons = pollPointer(where);
    if (!getMouseEnabled() || !(buttons & anyButton)) return;
    // The view is held for the whole gesture, so a handler that removes it cannot delete it while
    // the loop runs.
    remember();
    CMouseEventResult r = onMouseDown(where, CButtonState(buttons));
    if (r == kMouseEventHandled) {
        CPoint last = where;
        bool moves = true;
        for (;;) {
            buttons = pollPointer(where);
            if (!(buttons & anyButton)) break;
            if (moves && where != last) {
                last = where;
                // Once onMouseMoved declines more moves, no further moves are sent, but the loop
                // still waits for the release.
                moves = onMouseMoved(where, CButtonState(buttons)) != kMouseMoveEventHandledButDontNeedMoreEvents;
            }
            // The frame keeps drawing and idling while the gesture holds control.
            doIdleStuff();
        }
        // At this point buttons holds no mouse button, only the modifiers.
        onMouseUp(where, CButtonState(buttons));
    }
    forget();
}

int32_t CView::pollPointer(CPoint& where) const {
    IPointerSource* source = frame ? frame->getPointerSource() : nullptr;
    // Returning 0 ends the gesture loop in mouse, because no button is reported as held.
    if (!source || frame->gestureWasEnded()) return 0;
    CPoint p = where;
    localToFrame(p);
    int32_t buttons = 0;
    source->readPointer(p, buttons);
    where = frameToLocal(p);
    return buttons;
}

void CView::doIdleStuff() {
    if (frame) frame->doIdleStuff();
}
