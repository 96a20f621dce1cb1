// A view holding other views, drawn over a background bitmap or colour. The
// children's sizes are relative to the container's top-left corner. The
// container owns one reference to each child.
#pragma once

#include <vector>

#include "ccolor.h"
#include "cview.h"

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
    ~CViewContainer() override;

    virtual bool addView(CView* view);
    // Removes the child; withForget gives up the container's reference (which
    // deletes a child nobody else holds). Safe inside the child's own handlers.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    bool isDirty() const override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // The press goes to the topmost child under the point that takes the mouse.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;

    void setViewSize(const CRect& rect, bool invalidate = true) override;

    // The topmost mouse-enabled, visible child under the point (container
    // coordinates of the parent), descending into child containers.
    CView* getViewAt(const CPoint& where, bool deep = true) const;
    // The child that holds the mouse between a press and its release.
    CView* getMouseDownView() const { return mouseDownView; }

    void attached(CViewContainer* parent, CFrame* frame) override;
    void removed() override;
    // Collects the dirty children's rectangles into the frame's update region.
    void invalidDirtyViews();

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return nullptr; }

protected:
    std::vector<CView*> children;
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kTransparentCColor;
    CPoint backgroundOffset;
};
