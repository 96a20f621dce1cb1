// A rectangle of the window that draws itself and may take mouse, wheel and
// key events. Its size is given in its parent container's coordinates, and so
// are the points of the mouse events it receives.
#pragma once

#include "cbaseobject.h"
#include "cbuttonstate.h"
#include "crect.h"
#include "vstkeycode.h"

class CBitmap;
class CDrawContext;
class CDragContainer;
class CFrame;
class CViewContainer;

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
    kMouseMoveEventHandledButDontNeedMoreEvents = 4,
};

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // Draws the part of the view inside update (in the parent's coordinates).
    virtual void drawRect(CDrawContext* context, const CRect& update);

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // distance is in wheel notches; positive turns up.
    virtual bool onWheel(const CPoint& where, float distance, const CButtonState& buttons);
    // 1 when the key was used, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);

    // The older toolkit's press: the view runs the whole gesture inside the
    // call, polling the pointer (pollPointer) and idling the frame
    // (doIdleStuff) until the button is let go. buttons -1 reads the buttons
    // held now. Frames in polling mode send presses here; views without a form
    // of their own run their mouse events from the polled pointer.
    virtual void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1);
    // The pointer now, in the parent's coordinates like the points of mouse
    // events, and the buttons and modifiers held (CButton bits); no button
    // when the view is in no frame, the frame has no pointer or its gesture
    // was ended.
    int32_t pollPointer(CPoint& where) const;
    // Lets the frame draw and run its view idle in the middle of a polling
    // gesture, without taking window events; the host's pass runs too.
    void doIdleStuff();

    virtual bool onDrop(CDragContainer* drag, const CPoint& where);
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
    virtual void onDragMove(CDragContainer* drag, const CPoint& where);

    // Called about 30 times a second while the view wants idle and is attached.
    virtual void onIdle() {}
    void setWantsIdle(bool state);
    bool wantsIdle() const { return idleWanted; }

    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }
    // Asks for the view (or a part of it, in the parent's coordinates) to be redrawn.
    virtual void invalid() { invalidRect(size); }
    virtual void invalidRect(const CRect& rect);

    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& r) const { return r = size; }
    // The mouse area moves along unless it was set to something else.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }
    const CRect& getMouseableArea() const { return mouseableArea; }
    CRect& getMouseableArea(CRect& r) const { return r = mouseableArea; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState());

    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }
    void setWantsFocus(bool state) { focusWanted = state; }
    bool wantsFocus() const { return focusWanted; }
    void setVisible(bool state);
    bool isVisible() const { return visible; }
    void setAlphaValue(float alpha);
    float getAlphaValue() const { return alphaValue; }

    // Resizes the view to what it shows; false when it cannot.
    virtual bool sizeToFit() { return false; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // The container holding the view, and the frame it is shown in; null when
    // not attached.
    CViewContainer* getParentView() const { return parent; }
    CFrame* getFrame() const { return frame; }
    bool isAttached() const { return frame != nullptr; }
    virtual void attached(CViewContainer* parent, CFrame* frame);
    virtual void removed();

    // From the parent's coordinates to the frame's, and back.
    CPoint& localToFrame(CPoint& p) const;
    CPoint& frameToLocal(CPoint& p) const;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CView(*this); }

protected:
    friend class CViewContainer;
    CRect size;
    CRect mouseableArea;
    CBitmap* background = nullptr;
    CViewContainer* parent = nullptr;
    CFrame* frame = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparent = false;
    bool focusWanted = false;
    bool idleWanted = false;
    bool visible = true;
    float alphaValue = 1.f;
};
