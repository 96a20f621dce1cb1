/*
 * Models and draws a patch cable as a quadratic Bézier curve from start to end through one control
 * point. UpdateCord moves that control point one damped-spring step toward a rest point, resamples
 * the curve into pointCount points and recomputes the bounds. updatePhysics resamples and grows
 * the view over the old and the new bounds, using the previousBounds that draw records. draw and
 * drawAntiAliased both turn the sampled points into seven offset strands through
 * forEachStrandPiece, tinted from palette. The polling mouse loop drives the free end and the
 * spring together.
 */
#include "sparecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "linesteps.h"
#include "mycontext.h"
#include "mycontrols_display.h"

namespace {

// Base brightness of the eight shades. palette multiplies each by the cord colour, so with the
// default colour (1, 0.5, 0.3) shade 250 gives (250, 125, 75). Colours stay within 0..1 and no
// shade passes 255, so the byte casts stay in range.
const float kShades[8] = {100, 150, 250, 130, 100, 70, 60, 30};
// Endpoints farther out than 2^20 pixels are pulled in to that limit before the line is stepped.
const int64_t kCoordLimit = int64_t(1) << 20;

int64_t clampCoord(int64_t v) { return std::min(kCoordLimit, std::max(-kCoordLimit, v)); }
uint8_t channelByte(int v) { return uint8_t(std::min(255, std::max(0, v))); }
// Doubles outside the int range become 0 instead of going through an undefined cast. NaN also
// gives 0, because both comparisons fail.
int truncatedInt(double v) { return (v > -2147483648.0 && v < 2147483647.0) ? int(v) : 0; }

}  // namespace

CRect UnionRect(const CRect& a, const CRect& b) {
    // Because the start is (32767, 32767, 0, 0), the result's right and bottom are never below 0
    // and its left and top never above 32767, even for rects lying wholly elsewhere.
    CRect r(32767, 32767, 0, 0);
    for (const CRect* q : {&a, &b}) {
        r.left = std::min(r.left, q->left);
        r.top = std::min(r.top, q->top);
        r.right = std::max(r.right, q->right);
        r.bottom = std::max(r.bottom, q->bottom);
    }
    return r;
}

void antialiasedLine(CBitmapPixelAccess* access, int x0, int y0, int x1, int y1, int r, int g, int b) {
    LineSteps s;
    if (!access || !lineSteps(clampCoord(x0), clampCoord(y0), clampCoord(x1), clampCoord(y1), s)) return;
    const CColor colour(channelByte(r), channelByte(g), channelByte(b), 255);
    // Steps before the bitmap are only counted, not walked.
    s.skipTo(0);
    // The walk stops at the last column of the bitmap, or at the last row for a line stepped along
    // Y.
    s.u1 = std::min<int64_t>(s.u1, int64_t(s.alongX ? access->getBitmapWidth() : access->getBitmapHeight()) - 1);
    for (int64_t u = s.u0; u <= s.u1; u++, s.acc += s.slope) {
        // The cross position is held as 16.16 fixed point: an acc of 0x28000 gives pixel 2.
        const int64_t v = s.acc >> 16;
        // Three pixels across, from v - 1 to v + 1, give the line its thickness. Rows or columns
        // below 0 are dropped.
        for (int64_t t = std::max<int64_t>(v - 1, 0); t <= v + 1; t++) {
            const int64_t x = s.alongX ? u : t, y = s.alongX ? t : u;
            // setPosition refuses points outside the bitmap, so those pixels are skipped.
            if (x <= UINT32_MAX && y <= UINT32_MAX && access->setPosition(uint32_t(x), uint32_t(y)))
                access->setColor(colour);
        }
    }
}

CPatchCord::CPatchCord(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CFrame*)
    : CControl(size, listener, tag, background) {
    // The cord starts with mouse input off, so mouse() returns at once until input is turned on.
    setMouseEnabled(false);
}

void CPatchCord::move(int dx, int dy) {
    start.offset(dx, dy);
    end.offset(dx, dy);
    setDirty(true);
}

void CPatchCord::moveTo(CCoord x, CCoord y) {
    // The cord moves by whole pixels only. With start.x at 10.7 and x at 20, dx is 9, which leaves
    // start.x at 19.7.
    move(truncatedInt(x - start.x), truncatedInt(y - start.y));
}

void CPatchCord::setEnds(const CPoint& s, const CPoint& e) {
    start = s;
    end = e;
    setDirty(true);
}

int CPatchCord::getxpos() const { return truncatedInt(size.left); }
int CPatchCord::getypos() const { return truncatedInt(size.top); }

void CPatchCord::openWindow() {
    open = true;
    setDirty(true);
}

void CPatchCord::mouse(CDrawContext*, CPoint& where, int32_t buttons) {
    // A value of -1 means the caller passed no button state, so the buttons are polled here along
    // with the pointer position.
    if (buttons == -1) buttons = pollPointer(where);
    if (!getMouseEnabled() || !(buttons & kLButton)) return;
    value = 0;
    openWindow();
    beginEdit();
    bool first = true;
    while (buttons & kLButton) {
        end = where;
        if (first) {
            // Straight from end to end: the control point in the middle, at rest.
            Initialize(false);
            first = false;
        }
        setDirty(true);
        // Each poll sends 1 to the listener while the drag lasts, and the release below sends 0.
        value = 1;
        valueChanged();
        // One spring step runs per poll, so the control point swings after the moving end rather
        // than jumping.
        UpdateCord(true);
        doIdleStuff();
        buttons = pollPointer(where);
    }
    endEdit();
    value = 0;
    valueChanged();
}

void CPatchCord::closeWindow() {
    setDirty(true);
    open = false;
}

void CPatchCord::nextPixmap() { value = stepStrip(value, frameHeight, stripHeight, 1); }
void CPatchCord::previousPixmap() { value = stepStrip(value, frameHeight, stripHeight, -1); }

void CPatchCord::setFrameHeights(int32_t frame, int32_t strip) {
    frameHeight = frame;
    stripHeight = strip;
}

void CPatchCord::setColor(float r, float g, float b, float) {
    const float c[3] = {r, g, b};
    // Each channel is clamped to 0..1, and a NaN or infinite channel becomes 0. The alpha argument
    // is ignored.
    for (int i = 0; i < 3; i++) colour[i] = std::isfinite(c[i]) ? std::min(1.f, std::max(0.f, c[i])) : 0.f;
}

void CPatchCord::palette(CColor out[8]) const {
    for (int i = 0; i < 8; i++)
        out[i] = CColor(uint8_t(kShades[i] * colour[0]), uint8_t(kShades[i] * colour[1]),
                        uint8_t(kShades[i] * colour[2]), 255);
}

CPoint CPatchCord::getPoint(int32_t i) const {
    // An index outside 0..pointCount - 1 gives a default CPoint.
    return (i >= 0 && i < pointCount) ? CPoint(px[i], py[i]) : CPoint();
}

void CPatchCord::setControlPoint(const CPoint& p) {
    control[0] = float(p.x);
    control[1] = float(p.y);
}

void CPatchCord::setPointCount(float factor) {
    // Fewer than two points leave no spacing to divide by; the arrays hold 20.
    float n = 17.f * factor;
    if (!(n >= kMinPoints)) n = kMinPoints;
    if (n > kMaxPoints) n = kMaxPoints;
    // The count is truncated. A factor of 1 gives 17 points; 0.1 gives 1.7 and so 2; 1.5 gives
    // 25.5 and so 20. A NaN factor fails the first test and gives 2.
    pointCount = int32_t(n);
}

void CPatchCord::samplePoints() {
    const int n = pointCount;
    const float sx = float(start.x), sy = float(start.y), ex = float(end.x), ey = float(end.y);
    for (int i = 0; i < n; i++) {
        // t runs from 0 at start to 1 at end in n - 1 equal steps, which is 1/16 each for 17
        // points. setPointCount keeps n at 2 or more, so the division is defined.
        const float t = float(i) / float(n - 1), s = 1.f - t;
        // At t = 0 the point is the start and at t = 1 it is the end, while the control point
        // pulls the middle. At t = 0.5 each point is a quarter of each end plus half the control
        // point.
        px[i] = sx * s * s + control[0] * 2 * s * t + ex * t * t;
        py[i] = sy * s * s + control[1] * 2 * s * t + ey * t * t;
    }
}

void CPatchCord::computeBounds() {
    // This uses the same start as UnionRect, so a cord lying wholly at negative coordinates still
    // gets a right and bottom of 0.
    CRect r(32767, 32767, 0, 0);
    for (int i = 0; i < pointCount; i++) {
        r.left = std::min<CCoord>(r.left, px[i]);
        r.top = std::min<CCoord>(r.top, py[i]);
        r.right = std::max<CCoord>(r.right, px[i]);
        r.bottom = std::max<CCoord>(r.bottom, py[i]);
    }
    // The box is extended by 20 beyond the sampled points, leaving room for strands drawn up to 3
    // pixels off the curve and for their line width.
    bounds = r.extend(20, 20);
}

void CPatchCord::Initialize(bool random) {
    control[0] = float((start.x + end.x) / 2);
    control[1] = float((start.y + end.y) / 2);
    if (random) {
        // The random swing puts the control point -70..+79 across and 125..274 below the middle,
        // since rand() % 150 gives 0..149.
        control[0] += float(5 + (std::rand() % 150) - 75);
        control[1] += float(200 + (std::rand() % 150) - 75);
    }
    // Speed and pull are cleared so the next UpdateCord starts the spring from rest.
    speed[0] = speed[1] = pull[0] = pull[1] = 0;
    samplePoints();
}

void CPatchCord::UpdateCord(bool animate) {
    setPointCount(lengthFactor);
    // The rest point sits 5 to the right of the middle and 200 x sag below it. With ends (0, 0)
    // and (100, 0) and a sag of 1, it is (55, 200).
    const float rest[2] = {float((start.x + end.x) / 2 + 5), float((start.y + end.y) / 2 + 200 * sag)};
    bool settled[2] = {true, true};
    for (int a = 0; a < 2; a++) {
        if (!animate) {
            control[a] = rest[a];
            speed[a] = pull[a] = 0;
            continue;
        }
        // Pull is the distance to rest minus 0.72 times the speed, and then speed and position
        // each advance by timeStep (0.06). From control 200, rest 300 and speed 0, this gives pull
        // 100, speed 6 and control 200.36.
        pull[a] = rest[a] - 0.72f * speed[a] - control[a];
        speed[a] += pull[a] * timeStep;
        control[a] += speed[a] * timeStep;
        // Once an axis is near rest and nearly still, it snaps exactly to rest, so moving can turn
        // false and the redraws stop.
        if (std::fabs(control[a] - rest[a]) < 0.01f && std::fabs(speed[a]) < 0.01f) {
            pull[a] = speed[a] = 0;
            control[a] = rest[a];
        } else {
            settled[a] = false;
        }
    }
    // moving stays true while either axis is still swinging.
    moving = !(settled[0] && settled[1]);
    samplePoints();
    computeBounds();
    // Only an open cord resizes its view.
    if (open) setViewSize(bounds, true);
}

void CPatchCord::updatePhysics(bool) {
    const int n = pointCount;
    auto pin = [&]() {
        px[0] = float(start.x);
        py[0] = float(start.y);
        px[n - 1] = float(end.x);
        py[n - 1] = float(end.y);
    };
    // pin runs both before and after sampling. The second pass sets the end points exactly
    // whatever the control point holds; an infinite control point would make the curve formula
    // yield NaN at both ends.
    pin();
    samplePoints();
    computeBounds();
    pin();
    // Growing the view over both the old and the new bounds lets the area the cord just left be
    // redrawn along with where it is now. previousBounds is set by draw.
    if (open) setViewSize(UnionRect(previousBounds, bounds), true);
    if (moving) setDirty(true);
}

namespace {

// Walks the seven strands segment by segment: f(k, from, to) for strand k,
// each piece starting where the strand's previous piece ended. The offsets
// mirror when the cord points right so the highlight keeps its side.
template <class F>
void forEachStrandPiece(const float* px, const float* py, int n, bool flip, float minLength, F f) {
    CPoint previous[7];
    bool first = true;
    for (int i = 0; i + 1 < n; i++) {
        const float dx = px[i + 1] - px[i], dy = py[i + 1] - py[i];
        const float len = std::sqrt(dx * dx + dy * dy);
        // Pieces shorter than minLength, or of NaN length, are skipped, since they give no usable
        // normal. The next piece then joins on from the strands' last ends.
        if (!(len >= minLength)) continue;
        // This is the piece's unit normal, its direction turned a quarter.
        const float nx = -dy / len, ny = dx / len;
        for (int k = 0; k < 7; k++) {
            // Strands 0..6 are offset -3..3 pixels along the normal, in reverse order when flip is
            // set.
            const float o = float(flip ? 3 - k : k - 3);
            const CPoint to(px[i + 1] + o * nx, py[i + 1] + o * ny);
            // Only the first piece starts from its own offset point. Later pieces start where the
            // strand's last piece ended, so each strand stays joined where the normal turns at a
            // corner.
            const CPoint from = first ? CPoint(px[i] + o * nx, py[i] + o * ny) : previous[k];
            f(k, from, to);
            previous[k] = to;
        }
        first = false;
    }
}

}  // namespace

void CPatchCord::draw(CDrawContext* context) {
    // Nothing is drawn while the cord is closed or when there is no context.
    if (!open || !context) return;
    CColor shades[8];
    palette(shades);
    // Recorded here so that updatePhysics can grow the view over the area drawn last.
    previousBounds = bounds;
    // The points are in frame coordinates; the context draws in the parent's.
    CPoint origin(0, 0);
    frameToLocal(origin);
    context->beginDraw();
    context->setLineWidth(2);
    context->setDrawMode(kAntiAliasing);
    if (getFrame() && getFrame()->getPollingMouse()) {
        // The older toolkit's cord: each strand one polyline with round caps
        // and joins.
        CPoint strands[7][kMaxPoints];
        // Each strand holds its first piece's start and then one point per piece. At most n - 1
        // pieces plus one start means at most 20 entries, which fits kMaxPoints.
        int counts[7] = {};
        forEachStrandPiece(px, py, pointCount, end.x > start.x, 0.00001f, [&](int k, CPoint from, CPoint to) {
            if (counts[k] == 0) strands[k][counts[k]++] = from.offset(origin);
            strands[k][counts[k]++] = to.offset(origin);
        });
        for (int k = 0; k < 7; k++) {
            // shades[6 - k] gives strand 0 the shade 60 and strand 6 the shade 100. Shade 250 goes
            // to strand 4, one pixel off the middle, and flip keeps that bright strand on the same
            // side of the cord.
            context->setFrameColor(shades[6 - k]);
            CMyDrawContext::drawCappedLines(*context, strands[k], counts[k]);
        }
    } else {
        forEachStrandPiece(px, py, pointCount, end.x > start.x, 0.00001f, [&](int k, CPoint from, CPoint to) {
            // In this branch each piece is its own segment, and the colour is set again for every
            // piece.
            context->setFrameColor(shades[6 - k]);
            context->moveTo(from.offset(origin));
            context->lineTo(to.offset(origin));
        });
    }
    context->endDraw();
}

void CPatchCord::drawAntiAliased(CDrawContext* context) {
    if (!context) return;
    // The bitmap matches the view's size. A view with no width or height, or one too large for an
    // int, draws nothing.
    const int w = truncatedInt(size.getWidth()), h = truncatedInt(size.getHeight());
    if (w <= 0 || h <= 0) return;
    CBitmap* bitmap = new CBitmap(w, h);
    // If pixel access cannot be made, nothing is drawn, but the bitmap is still released at the
    // end.
    CBitmapPixelAccess* access = CBitmapPixelAccess::create(bitmap);
    if (access) {
        CColor shades[8];
        palette(shades);
        // The view's top-left in frame coordinates, where the points live.
        CPoint topLeft = size.getTopLeft();
        localToFrame(topLeft);
        context->beginDraw();
        context->setClipRect(size);
        forEachStrandPiece(px, py, pointCount, end.x > start.x, 0.00000001f, [&](int k, CPoint from, CPoint to) {
            const CColor& c = shades[6 - k];
            // Subtracting the view's frame position turns frame points into bitmap pixels.
            // antialiasedLine skips any that fall outside.
            antialiasedLine(access, truncatedInt(from.x - topLeft.x), truncatedInt(from.y - topLeft.y),
                            truncatedInt(to.x - topLeft.x), truncatedInt(to.y - topLeft.y), c.red, c.green, c.blue);
        });
        // The access is released before the bitmap is drawn, because the toolkit writes the pixels
        // back to the bitmap on release.
        access->forget();
        bitmap->draw(context, size, CPoint(), 1.f);
        context->endDraw();
    }
    // Releases the reference taken by new, whether or not anything was drawn.
    bitmap->forget();
}

void CPatchCord::drawUsingBitmap(CDrawContext* context) {
    // Both counters are static, shared by every cord, and advance on each call even without a
    // context. The pattern therefore scrolls by one column and two rows per call.
    static uint32_t counter1 = 0, counter2 = 0;
    counter1 += 1;
    counter2 += 2;
    if (!context) return;
    CBitmap* bitmap = new CBitmap(256, 256);
    if (CBitmapPixelAccess* access = CBitmapPixelAccess::create(bitmap)) {
        for (uint32_t y = 0; y < 256; y++)
            for (uint32_t x = 0; x < 256; x++) {
                access->setPosition(x, y);
                // Red is the XOR of the shifted coordinates and alpha is the XOR of the plain
                // ones, each cut to its low byte.
                access->setColor(CColor(uint8_t((x + counter1) ^ (y + counter2)), 0, 0, uint8_t(x ^ y)));
            }
        access->forget();
        bitmap->draw(context, CRect(0, 0, 256, 256), CPoint(), 1.f);
    }
    bitmap->forget();
}

bool CPatchCord::isTypeOf(const char* className) const {
    // A null name falls through to the base class check.
    return (className && std::strcmp(className, "CPatchCord") == 0) || CControl::isTypeOf(className);
}
