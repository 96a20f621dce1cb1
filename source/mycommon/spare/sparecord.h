// A patch cable between two points of the frame: a quadratic curve whose
// middle control point swings like a damped spring toward a rest point below
// the middle of its ends, drawn as a shaded tube of seven strands.
#pragma once

#include "vstgui.h"

class CBitmapPixelAccess;

// The smallest rectangle holding both, starting from (32767, 32767, 0, 0).
CRect UnionRect(const CRect& a, const CRect& b);
// A line three pixels thick in (r, g, b) into a bitmap; pixels outside it are
// skipped and far-away coordinates are clamped.
void antialiasedLine(CBitmapPixelAccess* access, int x0, int y0, int x1, int y1, int r, int g, int b);

class CPatchCord : public CControl {
public:
    static const int kMaxPoints = 20;
    static const int kMinPoints = 2;

    CPatchCord(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CFrame* frame);

    // Both ends move together.
    virtual void move(int dx, int dy);
    void moveTo(CCoord x, CCoord y);
    // The ends apart, for the owner that plugs the cord in.
    void setEnds(const CPoint& start, const CPoint& end);
    const CPoint& getStart() const { return start; }
    const CPoint& getEnd() const { return end; }
    virtual int getxpos() const;
    virtual int getypos() const;

    virtual void openWindow();
    virtual void closeWindow();
    bool isWindowOpened() const { return open; }
    // The older toolkit's press: the free end follows the pointer, laid
    // straight at first and swinging from there, until the release.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;
    virtual void nextPixmap();
    virtual void previousPixmap();
    void setFrameHeights(int32_t frameHeight, int32_t stripHeight);

    void setColor(float r, float g, float b, float a);
    virtual void setDrawBox(bool v) { drawBox = v; }
    virtual bool getDrawBox() const { return drawBox; }
    virtual void setClipRect(const CRect& r) { clipRect = r; }
    virtual void setUseClip(bool v) { useClip = v; }
    virtual void beginRender(bool v) { beginRenderFlag = v; }
    virtual void endRender(bool v) { endRenderFlag = v; }
    virtual void setType(int32_t t) { type = t; }
    virtual int32_t getType() const { return type; }
    void saveBackground(CDrawContext*) {}
    void restoreBackground(CDrawContext*) {}

    // Sag: the rest point lies 200 x sag below the middle of the ends.
    // Length factor: 17 x factor points, kept within 2..20.
    void setSag(float s) { sag = s; }
    void setLengthFactor(float f) { lengthFactor = f; }

    // Control point in the middle of the ends (randomly swung when random).
    void Initialize(bool random);
    // One step of the spring (or straight to rest without animate).
    void UpdateCord(bool animate);
    // Resamples the curve from the current control point and grows the view
    // over the old and new bounds.
    void updatePhysics(bool flag);

    // In the older toolkit's frame (polling presses) each strand is one
    // polyline with round caps and joins, drawn through CMyDrawContext.
    void draw(CDrawContext* context) override;
    // The tube drawn pixel by pixel into a bitmap shown over the view.
    void drawAntiAliased(CDrawContext* context);
    // A moving test pattern of 256 x 256.
    void drawUsingBitmap(CDrawContext* context);

    int32_t getPointCount() const { return pointCount; }
    CPoint getPoint(int32_t i) const;
    CPoint getControlPoint() const { return CPoint(control[0], control[1]); }
    CPoint getControlSpeed() const { return CPoint(speed[0], speed[1]); }
    void setControlPoint(const CPoint& p);
    bool isMoving() const { return moving; }
    const CRect& getBounds() const { return bounds; }
    // The eight shades of the tube tinted with the cord colour.
    void palette(CColor out[8]) const;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CPatchCord(*this); }

private:
    void samplePoints();
    void computeBounds();
    void setPointCount(float factor);

    CPoint start, end;
    float colour[3] = {1.0f, 0.5f, 0.3f};
    int32_t pointCount = 15;
    float px[kMaxPoints] = {};
    float py[kMaxPoints] = {};
    float control[2] = {0, 0};
    float speed[2] = {0, 0};
    float pull[2] = {0, 0};
    float timeStep = 0.06f;
    float sag = 1.0f;
    float lengthFactor = 1.0f;
    bool moving = false;
    CRect bounds, previousBounds, clipRect;
    bool open = false;
    bool drawBox = false, useClip = false, beginRenderFlag = false, endRenderFlag = false;
    int32_t type = 0;
    int32_t frameHeight = 0, stripHeight = 0;
};
