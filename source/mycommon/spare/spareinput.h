// Input controls of the common library that neither editor places: a patch
// socket that reports drags started on it, a three-octave keyboard, a
// film-strip knob, a digit display edited by dragging and the wheel, a toggle,
// and a momentary button that takes drag-and-drop.
#pragma once

#include <cstdint>

#include "mycontrols_display.h"
#include "mycontrols_knob.h"
#include "vstgui.h"

// A socket picture for patch cords. A press and the moves that follow send
// 0, 1, 2, ... (one per mouse event, past the value range on purpose: the
// owner counts the drag), the release sends 0; each press-to-release is one
// edit gesture.
class CPatchSocket : public CControl {
public:
    static constexpr int32_t kTextSize = 256;

    // The bitmap holds the unlit picture at offset and the lit one a frame
    // height lower.
    CPatchSocket(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameHeight,
                 CBitmap* background, const CPoint& offset);
    CPatchSocket(const CPatchSocket& other);
    ~CPatchSocket() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CPatchSocket(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The older toolkit's press: while the socket is shown, left or right;
    // a left drag sends 0, 1, 2, ... one a pass until the release, and every
    // press ends by sending 0.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;

    virtual void setLighten(bool state);
    virtual bool getLighten() const { return lighten; }
    // A blue frame around the socket.
    virtual void setDrawBox(bool state);
    virtual bool getDrawBox() const { return drawBox; }
    // A closed socket draws nothing.
    virtual void openWindow() { windowOpened = true; }
    virtual void closeWindow() { windowOpened = false; }
    bool isWindowOpened() const { return windowOpened; }

protected:
    CPoint offset;
    int32_t frameHeight;
    bool lighten = false;
    bool drawBox = false;
    bool windowOpened = true;
    int32_t dragCounter = 0;
    char label[kTextSize];
};

// Three octaves of 19-pixel white keys (133 pixels an octave) and 12-pixel
// black keys. A press and drag send key + 1 for each key touched (past the
// value range on purpose), the release sends 0; the key stays pressed until
// the release. Keys run from 0, the leftmost C; only 0..127 are kept.
class CPitchKeyboard : public CControl {
public:
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kWhiteWidth = 19;
    static constexpr int32_t kBlackWidth = 12;
    static constexpr int32_t kOctaveWidth = 7 * kWhiteWidth;

    // The bitmap holds four rows from offset down, each a frame height tall:
    // white keys up, white keys down, black keys up, black keys down.
    CPitchKeyboard(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameHeight, CBitmap* bitmap,
                   const CPoint& offset);
    CPitchKeyboard(const CPitchKeyboard& other);
    ~CPitchKeyboard() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CPitchKeyboard(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    // The older toolkit's press: while the left button is held the key
    // under the pointer follows the drag, as the move events do; then the
    // release.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons) override;
    // The last key selected; -1 before any. It outlives the release.
    virtual int32_t getLastKey() const { return lastKey; }

    bool isKeyPressed(int32_t key) const { return key >= 0 && key < kKeys && pressed[key] != 0; }
    // The key under a point given relative to the view's top-left corner.
    static int32_t keyAt(int32_t x, int32_t y);

protected:
    void releaseLastKey();

    CPoint offset;
    int32_t frameHeight;
    float initialValue;
    uint8_t pressed[kKeys];
    uint8_t redraw[kKeys];
    int32_t lastKey = -1;
};

// A film-strip knob (image k at k x frame height from the top of the strip)
// with the editor knob's drag. With bAnimate set, the picture eases toward the
// value, half the way each redraw.
class CMyKnob : public CKnob, public CControlModifier {
public:
    CMyKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameCount, int32_t frameHeight,
            CBitmap* filmStrip, const CPoint& offset);
    CMyKnob(const CMyKnob& other);
    ~CMyKnob() override;

    CBaseObject* newCopy() const override { return new CMyKnob(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The older toolkit's drag: 150 pixels for the whole range; the right
    // button drags too, and it and Shift each slow it by the zoom factor.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;

    void setInverse(bool state) { inverse = state; }
    bool getInverse() const { return inverse; }
    // The strip offset of the image shown for a value.
    int32_t imageOffsetFor(float shownValue) const;

    static bool bAnimate;

protected:
    CKnobDrag drag;
    int32_t frameCount;
    int32_t frameHeight;
    bool inverse = false;
    float shown = 0.f;
};

// A digit display edited by a vertical drag (half a unit a pixel, a tenth of
// that with Shift) and the wheel.
class CScrollDigits : public CSpecialDigit {
public:
    CScrollDigits(const CRect& size, CControlListener* listener, int32_t tag, int32_t dwPos, int32_t iNumbers,
                  const int32_t* xpos, const int32_t* ypos, int32_t width, int32_t height, CBitmap* bitmap);
    CScrollDigits(const CScrollDigits& other);
    ~CScrollDigits() override;

    CBaseObject* newCopy() const override { return new CScrollDigits(*this); }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    // The older toolkit's drag: range pixels for the whole range, range x
    // zoom factor with Shift after a change of the held buttons.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;

    // The older toolkit's drag reads these; the newer one does not.
    virtual void setZoomFactor(float f) { zoomFactor = f; }
    virtual void setRange(float r) { range = r; }
    float getZoomFactor() const { return zoomFactor; }
    float getRange() const { return range; }

protected:
    float zoomFactor = 10.f;
    float range = 1000.f;
    CDigitDrag drag{0.5f};
};

// A toggle: each click flips the value between min and max in one edit
// gesture, with any button.
class CMyOnOffButton : public COnOffButton {
public:
    CMyOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    CMyOnOffButton(const CMyOnOffButton& other);
    ~CMyOnOffButton() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyOnOffButton(*this); }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // The older toolkit's press does nothing.
    void mouse(CDrawContext*, CPoint&, int32_t = -1) override {}
};

// Told about drops on a CKickButtonWithDrop.
class CDropListener {
public:
    virtual ~CDropListener() {}
    // True when it took the drop.
    virtual bool onDrop(CControl* control, CDragContainer* drag, const CPoint& where) = 0;
    // A drag entering the control; only the older toolkit's form tells it.
    virtual void onDragEnter(CControl* control, CDragContainer* drag, const CPoint& where) = 0;
};

// A kick button that hands what is dropped on it to its drop listener; with
// none, drops are refused.
class CKickButtonWithDrop : public CKickButton {
public:
    // The drop listener is not owned and may be null.
    CKickButtonWithDrop(const CRect& size, CControlListener* listener, CDropListener* dropListener, int32_t tag,
                        CCoord heightOfOneImage, CBitmap* bitmap, const CPoint& offset);
    CKickButtonWithDrop(const CKickButtonWithDrop& other);
    ~CKickButtonWithDrop() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CKickButtonWithDrop(*this); }
    void draw(CDrawContext* context) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    // The older toolkit's press: the kick button's.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;

    // A red frame marking the button as a drop target.
    void setHighlight(bool state);
    bool getHighlight() const { return highlight; }

protected:
    bool dropEnabled = true;
    bool displayBox = false;
    CDropListener* dropListener;
    bool highlight = false;
};

// A film-strip display of the older toolkit that passes modifier clicks to
// its listener and otherwise only waits for the release.
class CMyMovieBitmap : public CMovieBitmap {
public:
    using CMovieBitmap::CMovieBitmap;

    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;
    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyMovieBitmap(*this); }
};

// A drawing check of a frame's window: (0, 0, 400, 300) opaque red, then
// (0, 0, 300, 500) half-transparent blue over it.
void MyDrawInWindow(CFrame* frame);
