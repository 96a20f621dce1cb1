/*
 * Draws an oscilloscope. Every idle tick marks the view dirty, and draw fills a dark screen, plots
 * the loaded reference curve and one channel of the caller's sample block as polylines across the
 * view's width, and then draws the row of items. The items' values (0..1) are the scope's only
 * settings: referencePoints and tracePoints read the position and scale knobs by the fixed BuiltIn
 * indices, so the built-ins must stay at the front of the list. Mouse down picks the item under
 * the pointer, moves drag a knob or hold a button pressed, and mouse up makes a button load a
 * reference or step the channel.
 */
#include "sparescope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fileio.h"
#include "sparedraw.h"

namespace {

const CColor kScreen(32, 32, 32, 255);
const CColor kReferenceColour(127, 127, 127, 255);
const CColor kTraceColour(255, 255, 255, 255);

// NaN fails v > 0 and so turns into 0.
float limit01(float v) { return v > 0 ? (v < 1 ? v : 1.f) : 0.f; }

// Keeps a plotted height a few views above or below the view: a wild sample
// or a strong gain stays a steep line instead of a coordinate the renderer
// cannot take.
CCoord plotY(double y, CCoord h) {
    // For h = 100 the reach is 464, so y is held within -464..564.
    double reach = 4 * h + 64;
    return CCoord(std::max(-reach, std::min(y, h + reach)));
}

}  // namespace

CMyScope::CMyScope(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg)
    : CControl(s, l, t, bg), values(kValues, 0.f), referenceA(kValues, 0.f), referenceB(kValues, 0.f) {
    // With idle on, onIdle marks the view dirty on each tick, so the trace is redrawn while the
    // source changes underneath it.
    setWantsIdle(true);
    setWheelInc(0.1f);
    const CColor grey(127, 127, 127, 255), white(255, 255, 255, 255);
    struct BuiltInItem {
        const char* name;
        int32_t x, type;
        CColor colour;
        float value;
    };
    // Items are 32-pixel squares in a row 200 pixels below the view's top, at 8 + x from its left.
    // The order must match the BuiltIn enum, because plotting reads the knobs by those indices.
    const BuiltInItem builtIns[kBuiltIns] = {
        {"Ref H.Pos", 0, kKnob, grey, 0.f},     {"Ref H.Scale", 64, kKnob, grey, 0.5f},
        {"Ref V.Pos", 128, kKnob, grey, 0.5f},  {"Ref V.Scale", 192, kKnob, grey, 0.5f},
        {"H.Pos", 320, kKnob, white, 0.f},      {"H.Scale", 384, kKnob, white, 0.5f},
        {"V.Pos", 448, kKnob, white, 0.5f},     {"V.Scale", 512, kKnob, white, 0.5f},
        {"Load Ref", 640, kLoadButton, grey, 0.f}, {"<", 704, kPreviousChannel, grey, 0.f},
        {">", 736, kNextChannel, grey, 0.f},
    };
    for (const BuiltInItem& b : builtIns)
        addKnob(CRect(8 + b.x, 200, 8 + b.x + 32, 232), b.colour, b.name, b.type, b.value);
}

// The selection is not copied, so a copy starts at -1 with no item selected. The source and names
// pointers are shared, not duplicated.
CMyScope::CMyScope(const CMyScope& o)
    : CControl(o),
      values(o.values),
      referenceA(o.referenceA),
      referenceB(o.referenceB),
      source(o.source),
      channelNames(o.channelNames),
      referenceLoaded(o.referenceLoaded),
      anchor(o.anchor),
      channel(o.channel),
      items(o.items) {}

CMyScope::~CMyScope() {}

bool CMyScope::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMyScope") == 0) || CControl::isTypeOf(className);
}

void CMyScope::onIdle() { setDirty(true); }

void CMyScope::setValues(const float* v, int32_t count) {
    // A shorter count replaces only the front, and the later values stay as they were.
    if (!v || count <= 0) return;
    std::copy(v, v + std::min(count, kValues), values.begin());
}

bool CMyScope::addKnob(const CRect& rect, const CColor& colour, const char* name, int32_t type, float value) {
    // The eleven built-ins leave room for 53 more items.
    if (int32_t(items.size()) >= kMaxItems) return false;
    Item item;
    item.type = type;
    item.rect = rect;
    item.colour = colour;
    item.value = limit01(value);
    // A name longer than 63 characters is cut, and a null name becomes empty.
    std::snprintf(item.name, sizeof item.name, "%s", name ? name : "");
    items.push_back(item);
    setDirty(true);
    return true;
}

int32_t CMyScope::findItem(const char* name) const {
    // When names repeat, the first item with that name wins.
    for (size_t i = 0; name && i < items.size(); i++)
        if (std::strcmp(items[i].name, name) == 0) return int32_t(i);
    return -1;
}

void CMyScope::setItemValue(int32_t i, float value) {
    if (i < 0 || i >= int32_t(items.size())) return;
    items[size_t(i)].value = limit01(value);
    setDirty(true);
}

void CMyScope::setSource(const float* samples) {
    source = samples;
    setDirty(true);
}

void CMyScope::setChannelNames(const char (*names)[kTextSize]) {
    channelNames = names;
    setDirty(true);
}

int32_t CMyScope::loadReference(const char* path) {
    // What is read is bounded below: the rest of a longer capture is left.
    FILE* f = path ? openFileForReading(path, SIZE_MAX) : nullptr;
    if (!f) {
        std::printf("Could not open input file:%s\n", path ? path : "");
        return 0;
    }
    // After the header, up to a reference's worth of byte pairs; whatever
    // follows, and a lone last byte, is not read into it. A file that ends
    // inside the header changes no value.
    std::vector<uint8_t> bytes(2 * size_t(kValues));
    size_t got = 0;
    // If the seek fails, nothing is read. A file of 192 + 101 bytes gives got = 101, which yields
    // 50 pairs and drops the last byte.
    if (std::fseek(f, kReferenceHeader, SEEK_SET) == 0) got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    for (size_t i = 0; i < got / 2; i++) {
        referenceA[i] = bytes[2 * i] / 255.f;
        referenceB[i] = bytes[2 * i + 1] / 255.f;
    }
    // This is set even when no pair was read, so a short file still reports success and shows the
    // reference as it was (all zeros at first).
    referenceLoaded = true;
    setDirty(true);
    return 1;
}

std::vector<CPoint> CMyScope::referencePoints(CCoord w, CCoord h) const {
    std::vector<CPoint> points;
    // The negated comparisons also reject NaN sizes. Only referenceA is plotted; referenceB is
    // kept for getReferenceB.
    if (!referenceLoaded || !(w >= 1) || !(h > 0)) return points;
    int32_t columns = int32_t(w);
    // Position 1.0 is the first sample again, not one past the last.
    int64_t start = int64_t(itemValue(kRefHPos) * kValues) % kValues;
    // Samples per column: a scale of 0.5 gives 1/5.01, about 0.2, so each reference value spans
    // about five columns; a scale of 0 gives 100 samples per column.
    double step = 1.0 / (itemValue(kRefHScale) * 10.0 + 0.01);
    // The offset runs from -100 to 100 pixels. The gain runs from -9 to 11, is 1 at a knob value
    // of 0.5, and flips the curve below 0.45.
    double offset = (itemValue(kRefVPos) - 0.5) * 200.0;
    double gain = (itemValue(kRefVScale) - 0.5) * 20.0 + 1.0;
    double mid = h / 2;
    points.reserve(size_t(columns) + 1);
    points.push_back(CPoint(0, plotY(mid - referenceA[size_t(start)] * mid + offset, h)));
    for (int32_t x = 0; x < columns; x++) {
        int64_t i = (start + int64_t(std::floor(x * step))) % kValues;
        // With h = 100, offset 0 and gain 1, a value of 1 plots at the top (y = 0) and 0 plots on
        // the middle line (y = 50), so the values 0..1 fill only the upper half.
        points.push_back(CPoint(x, plotY(mid - (referenceA[size_t(i)] * mid + offset) * gain, h)));
    }
    return points;
}

std::vector<CPoint> CMyScope::tracePoints(CCoord w, CCoord h) const {
    std::vector<CPoint> points;
    if (!source || !(w >= 1) || !(h > 0)) return points;
    int32_t columns = int32_t(w);
    // Channels lie back to back, kSourceLength samples each.
    const float* c = source + size_t(channel) * kSourceLength;
    // The start is not wrapped here; every read takes its index modulo kSourceLength.
    int64_t start = int64_t(itemValue(kHPos) * kSourceLength);
    // At least one sample a column, even at full scale on a wide view.
    int64_t n = std::max<int64_t>(1, int64_t((1.0 - itemValue(kHScale)) * kSourceLength / columns));
    double offset = (itemValue(kVPos) - 0.5) * 200.0;
    double gain = (itemValue(kVScale) - 0.5) * 20.0 + 1.0;
    double mid = h / 2;
    float first = c[start % kSourceLength];
    points.reserve(size_t(columns) + 1);
    points.push_back(CPoint(0, plotY(mid - (std::isfinite(first) ? first : 0.f) * mid + offset, h)));
    for (int32_t x = 0; x < columns; x++) {
        int64_t p = int64_t(x) * n;
        float lo = INFINITY, hi = -INFINITY;
        for (int64_t k = 0; k < n; k++) {
            float v = c[(p + start + k) % kSourceLength];
            // A broken sample (NaN, infinity) is left out of the column.
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Leaving the point out makes the polyline join the neighbouring columns straight across
        // the gap.
        if (lo > hi) continue;  // nothing but broken samples: no point here
        // A column plots the centre of its range: with h = 200, gain 1 and offset 0, samples
        // spanning 0..1 give m = 0.5 and y = 100 - 50 = 50.
        double m = (double(lo) + double(hi)) / 2;
        points.push_back(CPoint(x, plotY(mid - gain * m * mid + offset, h)));
    }
    return points;
}

void CMyScope::drawItem(CDrawContext* context, const Item& item, const CPoint& origin) {
    CRect r = item.rect;
    r.offset(origin);
    context->setLineWidth(1);
    context->setFrameColor(item.colour);
    context->setFillColor(item.colour);
    context->setFontColor(item.colour);
    if (item.type == kKnob) {
        context->drawEllipse(r, kDrawStroked);
        // 270 degrees, clockwise as the value rises, from lower left to lower right.
        double a = 5 * M_PI / 4 - item.value * 3 * M_PI / 2;
        CPoint c = r.getCenter();
        double radius = r.getWidth() / 2;
        // Screen y grows downward, so the sine is subtracted: a value of 0.5 gives a = pi/2 and a
        // line pointing straight up.
        context->drawLine(c, CPoint(c.x + radius * std::cos(a), c.y - radius * std::sin(a)));
    } else {
        context->drawRect(r, kDrawStroked);
        // A button is drawn filled while its value is above 0, which is while it is held.
        if (item.value > 0) {
            CRect inner = r;
            inner.inset(5, 5);
            context->drawRect(inner, kDrawFilled);
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", double(item.value));
    CCoord cx = (r.left + r.right) / 2;
    // The name is centred 8 pixels above the item and the value 16 pixels below it, each placed by
    // its measured width and rounded to whole pixels.
    context->drawString(item.name, CPoint(std::round(cx - context->getStringWidth(item.name) / 2), r.top - 8));
    context->drawString(text, CPoint(std::round(cx - context->getStringWidth(text) / 2), r.bottom + 16));
}

void CMyScope::draw(CDrawContext* context) {
    CDrawState keep(context);
    CRect oldClip;
    context->getClipRect(oldClip);
    // Drawing is limited to where the view meets the existing clip, and that clip is put back at
    // the end.
    CRect clip = size;
    clip.bound(oldClip);
    context->setClipRect(clip);

    if (background) background->draw(context, size, CPoint(0, 0), 1.f);
    context->setLineWidth(1);
    context->setFillColor(kScreen);
    context->setFrameColor(kScreen);
    context->drawRect(size, kDrawFilledAndStroked);

    CCoord w = size.getWidth(), h = size.getHeight();
    CPoint origin = size.getTopLeft();
    // The points are taken by value so they can be shifted to frame coordinates. Each curve also
    // draws a middle line in its own colour.
    auto polyline = [&](std::vector<CPoint> points, const CColor& colour) {
        context->setFrameColor(colour);
        context->drawLine(CPoint(origin.x, origin.y + h / 2), CPoint(origin.x + w, origin.y + h / 2));
        for (CPoint& p : points) p.offset(origin.x, origin.y);
        context->drawPolygon(points.data(), int(points.size()), kDrawStroked);
    };
    if (referenceLoaded) polyline(referencePoints(w, h), kReferenceColour);
    if (source) polyline(tracePoints(w, h), kTraceColour);

    context->setFont(kSystemFont, 9);
    if (channelNames) {
        char name[kTextSize];
        // The precision bounds the read, so a name with no terminator within kTextSize characters
        // is cut.
        std::snprintf(name, sizeof name, "%.*s", kTextSize - 1, channelNames[channel]);
        context->setFontColor(kTraceColour);
        context->drawString(name, CPoint(origin.x + 8, origin.y + 16));
    }
    for (const Item& item : items) drawItem(context, item, origin);

    context->setClipRect(oldClip);
    // This pairs with onIdle setting dirty, giving one redraw per idle tick.
    setDirty(false);
}

CMouseEventResult CMyScope::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    selected = -1;
    CPoint local = where - size.getTopLeft();
    // Rectangles are tested in view-local coordinates, and the last match wins, which is the item
    // drawn on top.
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].rect.pointInside(local)) selected = int32_t(i);
    anchor = where;
    // Running the move handler at once presses a button straight away; a knob sees no movement
    // because where equals anchor.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMyScope::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !isEditing()) return kMouseEventHandled;
    if (selected < 0) return kMouseEventHandled;
    Item& item = items[size_t(selected)];
    float factor = (buttons & kShift) ? 0.1f : 1.f;
    if (item.type == kKnob) {
        // Dragging up raises the value: 200 pixels cover the whole range, or 2000 with Shift. The
        // anchor moves with each step, so the steps add up.
        item.value += float(where.y - anchor.y) * -0.005f * factor;
        anchor = where;
    } else {
        // A button holds 1 while pressed, and onMouseUp decides what it does.
        item.value = 1;
    }
    item.value = limit01(item.value);
    setDirty(true);
    invalid();
    return kMouseEventHandled;
}

void CMyScope::chooseReference() {
    // Opens a modal dialog filtered to .sav and loads the first chosen file; forget releases the
    // selector whether or not a file was chosen.
    CNewFileSelector* selector = CNewFileSelector::create(getFrame(), CNewFileSelector::kSelectFile);
    selector->addFileExtension("sav");
    if (selector->runModal() && selector->getNumSelectedFiles() > 0) loadReference(selector->getSelectedFile(0));
    selector->forget();
}

CMouseEventResult CMyScope::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    // The selection is cleared before acting, so the modal dialog runs with no item selected.
    int32_t chosen = selected;
    selected = -1;
    if (chosen >= 0) {
        Item& item = items[size_t(chosen)];
        switch (item.type) {
            case kLoadButton:
                item.value = 0;
                chooseReference();
                break;
            case kPreviousChannel:
                // Channels wrap: stepping back from 0 gives 15, and stepping forward from 15 gives
                // 0.
                channel = channel > 0 ? channel - 1 : kChannels - 1;
                item.value = 0;
                break;
            case kNextChannel:
                channel = channel < kChannels - 1 ? channel + 1 : 0;
                item.value = 0;
                break;
            default:
                break;
        }
        setDirty(true);
        invalid();
    }
    return kMouseEventHandled;
}

bool CMyScope::onWheel(const CPoint&, float distance, const CButtonState& buttons) {
    float factor = (buttons & kShift) ? 0.1f : 1.f;
    // This always changes the trace's horizontal scale, wherever the pointer is. A positive
    // distance lowers it, which puts more samples in each column.
    Item& item = items[kHScale];
    // A non-finite distance would leave the scale at NaN.
    if (std::isfinite(distance)) item.value = limit01(item.value + distance * -0.005f * factor);
    setDirty(true);
    return true;
}
