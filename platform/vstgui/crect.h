// A rectangle given by its left, top, right and bottom edges; right and bottom
// lie outside it.
#pragma once

#include <algorithm>

#include "cpoint.h"

// Stored as edges rather than origin and size. Width and height are derived, so they are negative
// when right < left, which isEmpty counts as empty.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    CRect() = default;
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    // Built from the top-left corner and the size; origin (10, 20) with size (30, 40) gives edges
    // 10, 20, 40, 60.
    CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y) {}

    CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b) {
        left = l; top = t; right = r; bottom = b;
        return *this;
    }

    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    CCoord width() const { return getWidth(); }
    CCoord height() const { return getHeight(); }
    CRect& setWidth(CCoord w) { right = left + w; return *this; }
    CRect& setHeight(CCoord h) { bottom = top + h; return *this; }
    CPoint getTopLeft() const { return CPoint(left, top); }
    CPoint getBottomRight() const { return CPoint(right, bottom); }
    CPoint getSize() const { return CPoint(getWidth(), getHeight()); }
    CPoint getCenter() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    CRect& offset(CCoord dx, CCoord dy) {
        left += dx; right += dx; top += dy; bottom += dy;
        return *this;
    }
    CRect& offset(const CPoint& p) { return offset(p.x, p.y); }
    // Moves the rectangle without resizing it, by offsetting by the difference from the current
    // top-left corner.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    CRect& moveTo(const CPoint& p) { return moveTo(p.x, p.y); }
    // Positive dx and dy shrink the rectangle on both sides, so the width falls by 2*dx; negative
    // values grow it, which is how extend works.
    CRect& inset(CCoord dx, CCoord dy) {
        left += dx; right -= dx; top += dy; bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }

    // A rectangle with zero width or zero height also counts as empty.
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const {
        // Half-open: the left and top edges are inside, the right and bottom edges are not.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool rectOverlap(const CRect& r) const {
        return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
    }
    // Clips this rectangle to r; an empty result keeps left <= right and top <= bottom.
    CRect& bound(const CRect& r) {
        // For example, (0, 0, 10, 10) bounded by (20, 0, 30, 10) gets left 20 and right max(20,
        // min(10, 30)) = 20. The result is an empty rectangle at the clip's edge, not one with
        // negative width.
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::max(left, std::min(right, r.right));
        bottom = std::max(top, std::min(bottom, r.bottom));
        return *this;
    }
    CRect& unite(const CRect& r) {
        // An empty r changes nothing, so a default (0, 0, 0, 0) start does not pull the union
        // towards the origin; an empty this is replaced by r.
        if (r.isEmpty()) return *this;
        if (isEmpty()) return *this = r;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        return *this;
    }
    bool operator==(const CRect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const CRect& r) const { return !(*this == r); }
};
