/*
 * Builds a dialog from a table of rows. buildDialog walks the rows in order, makes one toolkit
 * view for each known row type, adds it to the container, and records the controls by tag.
 * Pictures are loaded once per call through DialogImages and dropped when the call returns. One
 * shared font serves many rows and is released at the end. TextFitter measures text on a 1×1 cairo
 * surface, so labels that do not fit can shrink by a point or grow to the left. The three control
 * subclasses are implemented here: a button that reports press and release, a button that
 * re-shades on hover, and a knob drawn as a percent text.
 */
#include "mydialogbuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "canimknob.h"
#include "cbitmap.h"
#include "ccheckbox.h"
#include "cdrawcontext.h"
#include "cfontdesc.h"
#include "cgradient.h"
#include "chorizontalslider.h"
#include "ckickbutton.h"
#include "ctextedit.h"
#include "ctextlabel.h"
#include "cverticalslider.h"
#include "cviewcontainer.h"

namespace {

// A named picture: the file of that name in the resource folder, else the
// built-in image. The bitmap reads only a regular file of a picture's size,
// so a pipe or device there is passed over rather than waited on.
CBitmap* loadNamedPicture(const char* name)
{
    std::string folder = CBitmap::getResourceFolder();
    // A name containing '/' is never looked up in the folder, so only files directly inside it are
    // read. An empty name or an unset folder goes straight to the built-in image.
    if (name && *name && !folder.empty() && !std::strchr(name, '/')) {
        if (folder.back() != '/')
            folder += '/';
        CBitmap* b = new CBitmap((folder + name).c_str());
        if (b->isLoaded())
            return b;
        // The failed bitmap is released before falling back, so a missing file leaves nothing
        // behind.
        b->forget();
    }
    return CBitmap::newBuiltin(name);
}

// The pictures the tables use, loaded once per build.
struct DialogImages {
    // Each member loads at construction. Any of them may come back null, which the destructor's
    // check allows for.
    CBitmap* sliderKnob = loadNamedPicture("sliderknob.png");
    CBitmap* hSliderBack = loadNamedPicture("hsliderback.png");
    CBitmap* vSliderBack = loadNamedPicture("vsliderback.png");
    CBitmap* closeButton = loadNamedPicture("closebutton.png");
    CBitmap* trimKnob = loadNamedPicture("trimknob.png");
    CBitmap* spinBox = loadNamedPicture("spinbox.png");
    CBitmap* horizontalLine = loadNamedPicture("horizontalline.png");
    CBitmap* checkBox = loadNamedPicture("CheckBox.png");  // kept for older skins, not drawn

    ~DialogImages() {
        // Releases every picture this build still holds, skipping those that did not load.
        for (CBitmap* b : {sliderKnob, hSliderBack, vSliderBack, closeButton, trimKnob, spinBox, horizontalLine, checkBox})
            if (b) b->forget();
    }
};

CTextLabel* makeLabel(const CRect& r, const char* text, CHoriTxtAlign align) {
    CTextLabel* label = new CTextLabel(r, text);
    label->setHoriAlign(align);
    // Back and frame are transparent, so only the text shows over the dialog.
    label->setBackColor(kTransparentCColor);
    label->setFrameColor(kTransparentCColor);
    return label;
}

CSlider* makeSlider(const CRect& r, bool vertical, CControlListener* listener, int32_t tag, const DialogImages& img) {
    CSlider* slider;
    if (vertical) {
        // The vertical slider's range runs over its own box from top to bottom; the horizontal one
        // below runs from left to right.
        slider = new CVerticalSlider(r, listener, tag, int32_t(r.top), int32_t(r.bottom), img.sliderKnob,
                                     img.vSliderBack, CPoint(0, 0), 64);
        slider->setStyle(10);
    } else {
        slider = new CHorizontalSlider(r, listener, tag, int32_t(r.left), int32_t(r.right), img.sliderKnob,
                                       img.hSliderBack, CPoint(0, 0), 16);
        slider->setStyle(9);
    }
    slider->setBackColor(kTransparentCColor);
    slider->setFrameColor(kTransparentCColor);
    // The handle picture is drawn with transparency over the back picture.
    slider->setDrawTransparentHandle(true);
    slider->setOffsetHandle(CPoint(0, 0));
    return slider;
}

// Our fonts are wider than the ones the tables were laid out for. A text that
// does not fit its box (nor the container) takes one point less; what still
// does not fit widens its box to the left as far as it must.
class TextFitter {
public:
    explicit TextFitter(CCoord containerWidth)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), context(surface), limit(containerWidth - kEdge) {}
    ~TextFitter() { cairo_surface_destroy(surface); }

    // r is the text's box, indent the part of it the text cannot use (a
    // check box's square); r may end at the container's edge or grow left.
    CCoord fit(CRect& r, CCoord indent, const char* text, const CFontDesc& font) {
        // The box is clamped to the limit only when its text part still starts left of it. For a
        // container 400 wide the limit is 392, so a box 300..420 with indent 18 becomes 300..392
        // and room is 74.
        if (r.right > limit && r.left + indent < limit) r.right = limit;
        CCoord size = font.getSize();
        if (!text || !*text) return size;
        const CCoord room = r.getWidth() - indent;
        // If the text fits at the given size, that size is kept; if it fits one point smaller,
        // that size is used.
        if (width(text, font, size) <= room) return size;
        if (width(text, font, size - 1) <= room) return size - 1;
        size -= 1;
        // Otherwise the box grows left by the overflow, but never past kEdge. Example: room 74 and
        // width 90 at the smaller size give a shift of min(16, 300-8) = 16, so left becomes 284. A
        // box already left of kEdge gives a negative shift and stays put.
        const CCoord shift = std::min<CCoord>(width(text, font, size) - room, r.left - kEdge);
        if (shift > 0) r.left -= shift;
        return size;
    }

private:
    static constexpr CCoord kEdge = 8;
    CCoord width(const char* text, const CFontDesc& font, CCoord size) {
        CFontDesc f(font.getName().c_str(), size, font.getStyle());
        context.setFont(&f);
        // Rounded up, so a fractional width never counts as fitting.
        return std::ceil(context.getStringWidth(text));
    }
    cairo_surface_t* surface;
    CDrawContext context;
    CCoord limit;
};

template <class View>
void useFontSize(View* view, CCoord size) {
    // Equal size keeps the current font and no new font is made.
    if (view->getFont()->getSize() == size) return;
    CFontDesc f(view->getFont()->getName().c_str(), size, view->getFont()->getStyle());
    view->setFont(&f);
}

// A film strip of square frames shown in a box of another size: the knob
// takes the frame's size, centred in the box.
CAnimKnob* makeKnob(const CRect& box, CControlListener* listener, int32_t tag, CBitmap* strip) {
    // The strip's width is the side of one square frame, and its height divided by that side is
    // the frame count. Example: a strip 40×1200 gives 30 frames; in a 60×50 box the knob sits at
    // offset (10, 5).
    const CCoord side = strip ? strip->getWidth() : 0;
    // With no strip, or a strip shorter than one frame, the knob simply takes the whole box.
    if (side <= 0 || strip->getHeight() < side) return new CAnimKnob(box, listener, tag, strip);
    CRect r(0, 0, side, side);
    r.offset(box.left + std::floor((box.getWidth() - side) / 2), box.top + std::floor((box.getHeight() - side) / 2));
    return new CAnimKnob(r, listener, tag, int32_t(strip->getHeight() / side), side, strip);
}

}  // namespace

void buildDialog(CViewContainer* container, CControlListener* listener, CControl** controls,
                 const dialog_option_t* rows, int count) {
    if (!container || !rows || count <= 0) return;
    DialogImages img;
    // One font object is handed to many rows; the builder's own reference is dropped at the end.
    CFontDesc* font = new CFontDesc("Verdana", 12);
    TextFitter fitter(container->getViewSize().getWidth());

    for (int i = 0; i < count; i++) {
        const dialog_option_t& row = rows[i];
        const char* text = row.text ? row.text : "";
        // Row coordinates are used as given, relative to the container.
        CRect r(0, 0, row.width, row.height);
        r.offset(row.x, row.y);
        const int32_t tag = row.tag;

        CView* view = nullptr;      // what goes into the container
        // Views not put here (labels beside sliders, lines) get neither a slot nor the tag and
        // listener reset below.
        CControl* stored = nullptr; // what goes into the control array
        switch (row.type) {
            case 0: {
                // A check box without text makes no view at all.
                if (!*text) break;
                // The indent is the check square, at most 14 and never taller than the row, plus a
                // 4-point gap. For a 12-high row the indent is 16.
                const CCoord size = fitter.fit(r, std::min<CCoord>(14, r.getHeight()) + 4, text, *font);
                CCheckBox* box = new CCheckBox(r, listener, tag, text, nullptr, CCheckBox::kDrawCrossBox);
                box->setBoxFillColor(CColor(60, 60, 60));
                box->setBoxFrameColor(CColor(60, 60, 60));
                box->setCheckMarkColor(CColor(130, 130, 130));
                box->setFontColor(CColor(220, 220, 220));
                box->setFont(font);
                // The shared font is set first; a smaller copy replaces it only if the fitter
                // shrank the text.
                useFontSize(box, size);
                view = stored = box;
                break;
            }
            case 1:
            case 2: {
                const bool vertical = row.type == 2;
                // The label fills the row's box and the slider sits 100 points to its right. Only
                // the slider is stored, even though the label carries the same tag and listener.
                CTextLabel* label = makeLabel(r, text, vertical ? kCenterText : kRightText);
                label->setFont(font);
                label->setListener(listener);
                label->setTag(tag);
                container->addView(label);
                CRect sr = r;
                sr.offset(100, 0);
                view = stored = makeSlider(sr, vertical, listener, tag, img);
                break;
            }
            case 3: {
                CMyTextButton* button = new CMyTextButton(r, listener, tag, text);
                button->setAlphaValue(0.9f);
                view = stored = button;
                break;
            }
            case 4: {
                MyTextButton* button = new MyTextButton(r, listener, tag, text);
                CGradient* g = new CGradient(CColor(50, 50, 50), CColor(37, 37, 37));
                // Each gradient is handed to the button, and the builder then drops its own
                // reference. The highlighted gradient reverses the colours, so a pressed button
                // looks inverted.
                button->setGradient(g);
                g->forget();
                g = new CGradient(CColor(37, 37, 37), CColor(50, 50, 50));
                button->setGradientHighlighted(g);
                g->forget();
                button->setFrameColor(CColor(76, 76, 76, 200));
                button->setFrameColorHighlighted(CColor(56, 56, 56, 200));
                button->setFrameWidth(2);
                button->setRoundRadius(2);
                button->setTextColor(CColor(200, 200, 200));
                button->setTextColorHighlighted(CColor(200, 200, 200));
                button->setFont(font);
                button->setAlphaValue(1.f);
                view = stored = button;
                break;
            }
            case 5: {
                CTextLabel* label = new CTextLabel(r, text);
                label->setHoriAlign(kCenterText);
                label->setBackColor(CColor(40, 40, 40));
                label->setFrameColor(CColor(60, 60, 60));
                label->setFont(font);
                view = stored = label;
                break;
            }
            case 6:
            case 13: {
                // Types 6 and 13 differ only in alignment: left for 6, centred for 13.
                const CCoord size = fitter.fit(r, 0, text, *kNormalFontSmall);
                CTextLabel* label = makeLabel(r, text, row.type == 6 ? kLeftText : kCenterText);
                label->setFontColor(CColor(230, 230, 230));
                label->setFont(kNormalFontSmall);
                useFontSize(label, size);
                view = stored = label;
                break;
            }
            case 7: {
                CBitmap* b = img.closeButton;
                // The box takes the picture's width and half its height.
                CRect br(r.left, r.top, r.left + b->getWidth(), r.top + b->getHeight() / 2);
                view = stored = new CKickButton(br, listener, tag, b);
                break;
            }
            case 8: {
                CTextEdit* edit = new CTextEdit(r, listener, tag, text);
                edit->setHoriAlign(kLeftText);
                edit->setBackColor(CColor(32, 32, 32));
                edit->setFont(kNormalFontBig);
                // Text changes are told at once; the field only takes the
                // keyboard when clicked.
                edit->setImmediateTextChange(true);
                view = edit;
                // An edit field with a negative tag is added but not stored, so its tag and
                // listener are not set again below.
                if (tag >= 0) stored = edit;
                break;
            }
            case 9:
            case 10: {
                CTextLabel* label = makeLabel(r, text, kLeftText);
                label->setFontColor(CColor(240, 240, 240));
                // Type 9 uses the very big font and type 10 the big one.
                label->setFont(row.type == 9 ? kNormalFontVeryBig : kNormalFontBig);
                view = stored = label;
                break;
            }
            case 11: {
                // The fit is measured with kSystemFont; the resize then applies to the label's own
                // font.
                const CCoord size = fitter.fit(r, 0, text, *kSystemFont);
                CTextLabel* label = makeLabel(r, text, kRightText);
                label->setFontColor(CColor(240, 240, 240));
                useFontSize(label, size);
                view = stored = label;
                break;
            }
            case 12:
                view = stored = makeKnob(r, listener, tag, img.trimKnob);
                break;
            case 14:
                view = stored = new CMySpinBox(r, listener, tag, img.spinBox);
                break;
            case 15: {
                CView* line = new CView(r);
                line->setBackground(img.horizontalLine);
                // A line is plain decoration, not a control, so it is never stored.
                view = line;
                break;
            }
            // Unknown row types produce nothing and are skipped.
            default:
                break;
        }
        if (!view) continue;
        if (stored) {
            // Tag and listener are set again on every stored control, whatever its constructor did
            // with them.
            stored->setTag(tag);
            stored->setListener(listener);
        }
        container->addView(view);
        // A row without a tag has no slot in the array.
        if (stored && controls && tag >= 0) controls[tag] = stored;
    }
    // Releases only the builder's reference; the views it was given to have their own.
    font->forget();
}

CMyTextButton::CMyTextButton(const CRect& size, CControlListener* listener, int32_t tag, const char* title)
    : CTextButton(size, listener, tag, title) {}

CMouseEventResult CMyTextButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    // Only the left button presses; other buttons fall through unhandled.
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    lastPressValue = value;
    beginEdit();
    // The press drives the value to its maximum and tells the listener right away, inside an edit.
    value = getMax();
    invalid();
    valueChanged();
    return kMouseEventHandled;
}

// Moves are swallowed, so dragging off the button never changes its value before release.
CMouseEventResult CMyTextButton::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventHandled; }

CMouseEventResult CMyTextButton::onMouseUp(CPoint&, const CButtonState&) {
    // The release always reports the minimum, wherever the pointer is, then closes the edit if one
    // is open.
    value = getMin();
    valueChanged();
    if (isDirty()) invalid();
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

MyTextButton::MyTextButton(const CRect& size, CControlListener* listener, int32_t tag, const char* title)
    : CTextButton(size, listener, tag, title) {}

void MyTextButton::shade(const CColor& top, const CColor& bottom) {
    // A new gradient replaces the old one, at full opacity, and the button is redrawn.
    CGradient* g = new CGradient(top, bottom);
    setGradient(g);
    g->forget();
    setAlphaValue(1.f);
    invalid();
}

CMouseEventResult MyTextButton::onMouseEntered(CPoint& where, const CButtonState& buttons) {
    // Lighter than the resting shade that buildDialog gives type-4 buttons.
    shade(CColor(55, 55, 55), CColor(40, 40, 40));
    return CTextButton::onMouseEntered(where, buttons);
}

CMouseEventResult MyTextButton::onMouseExited(CPoint& where, const CButtonState& buttons) {
    // Restores that resting shade: 50 on top, 37 below.
    shade(CColor(50, 50, 50), CColor(37, 37, 37));
    return CTextButton::onMouseExited(where, buttons);
}

CMySpinBox::CMySpinBox(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CKnob(size, listener, tag, background, nullptr) {
    // Placeholder until the first draw, which replaces it while autoText holds.
    std::snprintf(text, sizeof(text), "%s", "50 %");
}

void CMySpinBox::setText(const char* t) {
    // Longer texts are cut to 255 characters; null becomes empty.
    std::snprintf(text, sizeof(text), "%s", t ? t : "");
    // From now on draw shows this text and no longer formats the value.
    autoText = false;
    setDirty(true);
}

void CMySpinBox::draw(CDrawContext* context) {
    // The percent is truncated, not rounded: a value of 0.456 shows as "45 %".
    if (autoText) std::snprintf(text, sizeof(text), "%d %%", int(value * 100.f));
    if (background) background->draw(context, size);
    if (text[0]) {
        CRect r = size;
        // The text starts 4 points in from the box's left edge.
        r.offset(4, 0);
        context->setFont(kNormalFont);
        context->setFontColor(kBlackCColor);
        context->drawString(text, r, kLeftText, true);
    }
    setDirty(false);
}
