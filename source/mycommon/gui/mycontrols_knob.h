// The editor's knob, drawn from a film strip (image k at k x frame height,
// image 0 for value 0) with an optional indicator line, and the lit push
// button of the step and function keys.
#pragma once

#include <cstdint>

#include "ccolor.h"
#include "ckickbutton.h"
#include "cknob.h"

// Marks the common library's controls that take the editor's modifier
// handling; it has no state of its own.
class CControlModifier {};

// The film-strip knobs' drag. Linear (up and right raise the value over a
// configured range of pixels, Shift slower, optional quantize with Shift) or
// circular (the value under the pointer's angle), after the frame's knob mode
// with Alt choosing the other. A press opens an edit gesture that the release
// closes; Command-click resets to the default value. Each knob keeps one.
class CKnobDrag {
public:
    CMouseEventResult press(CKnob& knob, CPoint& where, const CButtonState& buttons);
    CMouseEventResult move(CKnob& knob, CPoint& where, const CButtonState& buttons);
    CMouseEventResult release(CKnob& knob);

    // Pixels of mouse travel for a full-scale linear drag.
    float range = 200.f;
    bool quantize = false;
    float quantizeSteps = 24.f;

private:
    float workingRangeFor(const CKnob& knob, const CButtonState& buttons) const;

    // Meaningful between a press and its release.
    CPoint pressPoint;
    CPoint lastDragPoint;
    float dragStartValue = 0.f;   // circular: value at the last accepted move
    float dragEntryValue = 0.f;   // linear: value at the press, kept at modifier changes
    float workingRange = 200.f;
    float coefficient = 0.f;      // value change per pixel
    CButtonState lastButtons;
    bool linear = false;
};

class CMyAnimKnob : public CKnob {
public:
    // bitmap may be null: the knob then shows only its indicator line.
    CMyAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameCount,
                int32_t frameHeight, CBitmap* bitmap, const CPoint& offset);
    // One image as high as the view; as many images as the bitmap holds.
    CMyAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap, const CPoint& offset);
    CMyAnimKnob(const CMyAnimKnob& other);
    ~CMyAnimKnob() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // A clamped request still redraws.
    void setValue(float val) override;

    virtual void setQuantize(bool state) { drag.quantize = state; }
    virtual bool getQuantize() const { return drag.quantize; }
    virtual void setQuantizeSteps(float steps) { drag.quantizeSteps = steps; }

    // Pixels of mouse travel for a full-scale linear drag.
    void setRange(float pixels) { drag.range = pixels; }
    float getConfiguredRange() const { return drag.range; }
    void setDrawLine(bool state) { drawLine = state; }
    void setLineColor(const CColor& color) { lineColor = color; }
    void setLineWidth(float width) { lineWidth = width; }

    int32_t getFrameCount() const { return frameCount; }
    int32_t getFrameHeight() const { return frameHeight; }
    // Vertical offset in the strip of the image shown for the current value.
    CCoord getImageOffset() const;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyAnimKnob(*this); }

protected:
    void drawIndicator(CDrawContext* context);

    CKnobDrag drag;
    int32_t frameCount;
    int32_t frameHeight;
    bool inverse = false;
    bool drawLine = false;
    CColor lineColor = CColor(255, 255, 255, 255);
    float lineStartAngle = -140.f;  // degrees, 0 straight up, clockwise positive
    float lineEndAngle = 140.f;
    float lineWidth = 2.f;
    float innerRadius = 5.f;
    float outerRadius = 10.f;
};

// A kick button with a light. Its bitmap holds four images from the offset
// down: off, pressed, lit, lit and pressed. In blend mode the light
// cross-fades by brightness, which iterateLight moves toward the light's state.
class CIlluButton : public CKickButton, public CControlModifier {
public:
    CIlluButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameHeight, CBitmap* bitmap,
                const CPoint& offset);
    CIlluButton(const CIlluButton& other);
    ~CIlluButton() override;

    void draw(CDrawContext* context) override;

    virtual void setLighten(bool on);
    virtual bool getLighten() const { return lighten; }
    virtual void setBrightness(float b);
    virtual float getBrightness() const { return brightness; }
    virtual void setUseBlend(bool state) { useBlend = state; }
    virtual bool getUseBlend() const { return useBlend; }
    // One step of the fade toward the light's state.
    virtual void iterateLight();

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CIlluButton(*this); }

protected:
    CPoint imageOffset;
    int32_t frameHeight;
    bool lighten = false;
    float brightness = 0.f;
    bool useBlend = false;
    float fadeFactor = 0.75f;
};
