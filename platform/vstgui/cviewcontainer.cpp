/*
 * A view that holds one reference to each of its children and passes drawing and input to them in
 * its own coordinates (the parent's, minus its top-left). Drawing goes from the first child to the
 * last; mouse, wheel and drop events go from last to first, so the topmost child sees them first.
 * A child that answers a press with kMouseEventHandled becomes mouseDownView and gets the moves
 * and the release. Handlers work on copies of the list and check isChild again, because a child
 * may remove views, even itself, from inside a handler.
 */
#include "cviewcontainer.h"

#include <algorithm>
#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"

CViewContainer::CViewContainer(const CRect& s, CFrame*, CBitmap* bg) : CView(s) {
    if (bg) setBackground(bg);
    // A new container starts clean, even though setBackground marked it dirty.
    setDirty(false);
}

// Gives up every child's reference; children held elsewhere survive, detached.
CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CViewContainer") == 0) || CView::isTypeOf(className);
}

bool CViewContainer::addView(CView* view) {
    // Refuses null, a view that already has a parent, and a view already in the list.
    if (!view || view->getParentView() || isChild(view)) return false;
    children.push_back(view);
    // Children get the container's frame, which stays null until the container itself is attached.
    view->attached(this, frame);
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    // The child is invalidated while it is still attached and listed, so the area it covered gets
    // redrawn.
    view->invalid();
    children.erase(it);
    // Clears the capture, so no later move or release goes to a removed view.
    if (mouseDownView == view) mouseDownView = nullptr;
    view->removed();
    // removed clears only the frame. The parent is cleared here so the view can be added again,
    // since addView refuses a view that has a parent.
    view->parent = nullptr;
    // forget comes last because it may delete the view.
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    while (!children.empty()) removeView(children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32_t index) const {
    // An index out of range gives null.
    return index >= 0 && index < getNbViews() ? children[index] : nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::setViewSize(const CRect& rect, bool invalidate) {
    CView::setViewSize(rect, invalidate);
    // Unlike in CView, the mouse area always follows the size, even when it was set to something
    // else.
    mouseableArea = rect;
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawRect(CDrawContext* context, const CRect& update) {
    CRect oldClip;
    context->getClipRect(oldClip);
    CRect area = update;
    // Example: update (0,0,50,50) with size (10,10,100,100) and a wide clip gives area
    // (10,10,50,50). When nothing is left, nothing draws and the dirty flag stays set.
    area.bound(size).bound(oldClip);
    if (area.isEmpty()) return;
    float oldAlpha = context->getGlobalAlpha();
    context->setGlobalAlpha(oldAlpha * alphaValue);
    context->setClipRect(area);
    // A background colour with zero alpha skips the fill.
    if (backgroundColor.alpha) {
        context->setFillColor(backgroundColor);
        context->drawRect(size, kDrawFilled);
    }
    if (background) background->draw(context, size, backgroundOffset);

    // Children draw in the container's own coordinates.
    CPoint oldOffset = context->getOffset();
    // The origin moves to the container's top-left, so the children's sizes draw in place; local
    // is the area shifted into the same space.
    context->setOffset(oldOffset + size.getTopLeft());
    CRect local = area;
    local.offset(-size.left, -size.top);
    // Iterates over a copy, in case a child's drawing changes the list.
    std::vector<CView*> copy = children;
    for (CView* child : copy) {
        if (!child->isVisible() || !child->getViewSize().rectOverlap(local)) continue;
        CRect clip = child->getViewSize();
        // Each child is clipped to its own rectangle intersected with the area, and that clip is
        // also the update rect passed to it.
        clip.bound(local);
        context->setClipRect(clip);
        child->drawRect(context, clip);
    }
    context->setOffset(oldOffset);
    context->setClipRect(oldClip);
    context->setGlobalAlpha(oldAlpha);
    // Clears only the container's own flag; each child clears its own when it draws.
    CView::setDirty(false);
}

bool CViewContainer::isDirty() const {
    // The container counts as dirty if its own flag is set or any visible child is dirty. A hidden
    // dirty child does not force a redraw.
    if (CView::isDirty()) return true;
    for (CView* child : children)
        if (child->isVisible() && child->isDirty()) return true;
    return false;
}

void CViewContainer::invalidDirtyViews() {
    if (!visible) return;
    // When the container itself is dirty, its whole rectangle covers the children, so they are not
    // visited.
    if (CView::isDirty()) {
        invalid();
        return;
    }
    std::vector<CView*> copy = children;
    for (CView* child : copy) {
        if (!child->isVisible()) continue;
        // Sub-containers recurse rather than test isDirty, which would count their children and
        // invalidate the whole sub-container.
        if (auto* c = dynamic_cast<CViewContainer*>(child)) c->invalidDirtyViews();
        else if (child->isDirty()) child->invalid();
    }
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    // The point moves into the container's coordinates, where the children's sizes live.
    CPoint local = where - size.getTopLeft();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (!child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local)) continue;
        // With deep set, a container child that has no hit inside it is returned itself.
        if (deep)
            if (auto* c = dynamic_cast<CViewContainer*>(child))
                if (CView* inner = c->getViewAt(local, true)) return inner;
        return child;
    }
    return nullptr;
}

// A child may remove itself (and so lose its last reference) inside its own
// handler; a reference held around each call keeps it alive until it returns.
namespace {
// Remembers the view while alive and forgets it when the scope ends, including on early return.
struct Hold {
    explicit Hold(CView* v) : v(v) { v->remember(); }
    ~Hold() { v->forget(); }
    CView* v;
};
}  // namespace

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CPoint local = where - size.getTopLeft();
    // The copy is in reverse order, so the last-added (topmost) child is tried first.
    std::vector<CView*> copy(children.rbegin(), children.rend());
    for (CView* child : copy) {
        // isChild is checked again because an earlier child's handler may have removed this one.
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons))
            continue;
        Hold hold(child);
        CPoint p = local;
        CMouseEventResult r = child->onMouseDown(p, buttons);
        // A child that declines lets the press fall through to the children below it.
        if (r == kMouseEventNotHandled || r == kMouseEventNotImplemented) continue;
        // Only kMouseEventHandled captures the mouse.
        // kMouseDownEventHandledButDontNeedMovedOrUpEvents returns without capture.
        if (r == kMouseEventHandled && isChild(child)) mouseDownView = child;
        if (frame && child->wantsFocus() && isChild(child)) frame->setFocusView(child);
        return r;
    }
    return kMouseEventNotHandled;
}

void CViewContainer::mouse(CDrawContext* context, CPoint& where, int32_t buttons) {
    CPoint local = where - size.getTopLeft();
    std::vector<CView*> copy(children.rbegin(), children.rend());
    for (CView* child : copy) {
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() ||
            !child->hitTest(local, CButtonState(buttons < 0 ? 0 : buttons)))
            continue;
        Hold hold(child);
        CPoint p = local;
        child->mouse(context, p, buttons);
        // Only the topmost hit child gets the press; there is no falling through here.
        return;
    }
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    CView* target = mouseDownView;
    // The capture is cleared before the call, so it ends even if the handler starts another press.
    mouseDownView = nullptr;
    if (!target) return kMouseEventNotHandled;
    Hold hold(target);
    CPoint p = where - size.getTopLeft();
    return target->onMouseUp(p, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    CPoint local = where - size.getTopLeft();
    if (mouseDownView) {
        CView* target = mouseDownView;
        Hold hold(target);
        CPoint p = local;
        CMouseEventResult r = target->onMouseMoved(p, buttons);
        // The capture is released only if the handler has not already changed it.
        if (r == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView == target) mouseDownView = nullptr;
        return r;
    }
    // With no capture, moves go to the topmost child that handles them, as hover.
    std::vector<CView*> copy(children.rbegin(), children.rend());
    for (CView* child : copy) {
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons))
            continue;
        Hold hold(child);
        CPoint p = local;
        CMouseEventResult r = child->onMouseMoved(p, buttons);
        if (r == kMouseEventHandled || r == kMouseMoveEventHandledButDontNeedMoreEvents) return r;
    }
    return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, float distance, const CButtonState& buttons) {
    CPoint local = where - size.getTopLeft();
    std::vector<CView*> copy(children.rbegin(), children.rend());
    for (CView* child : copy) {
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons))
            continue;
        Hold hold(child);
        if (child->onWheel(local, distance, buttons)) return true;
    }
    return false;
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where) {
    CPoint local = where - size.getTopLeft();
    std::vector<CView*> copy(children.rbegin(), children.rend());
    for (CView* child : copy) {
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local)) continue;
        Hold hold(child);
        if (child->onDrop(drag, local)) return true;
    }
    return false;
}

void CViewContainer::attached(CViewContainer* p, CFrame* f) {
    CView::attached(p, f);
    // Descendants learn the new frame through each container's attached.
    for (CView* child : children) child->attached(this, f);
}

void CViewContainer::removed() {
    // Children are detached first, then the capture is cleared, then the container's own frame.
    for (CView* child : children) child->removed();
    mouseDownView = nullptr;
    CView::removed();
}
