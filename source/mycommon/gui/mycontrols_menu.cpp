/*
 * Implements an option menu whose entries exist only in the toolkit's item list, and a splash
 * control that toggles between a closed and an open area. Menu titles are cut to 255 characters
 * before they reach the toolkit, and sub-menu indices count only the items that carry a sub-menu.
 * The splash screen changes its view and mouse area together on each toggle, and advances a
 * scrolling bitmap from the idle call. When a click closes it, it can open a stored address if the
 * click falls in its click area. Its draw leaves the shared context's font, colour, width and mode
 * as it found them.
 */
#include "mycontrols_menu.h"

#include <algorithm>
#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cfontdesc.h"
#include "cviewcontainer.h"
#include "mydialogs.h"

// Drawn in splash mode, and otherwise whenever no version text has been set.
const char versionStr[] = "ZOX2.9.2.4(64-bit)";

namespace {

// Copies at most 255 characters and always terminates.
void copyText(char (&dest)[256], const char* src) {
    // A null source is copied as an empty string.
    if (!src) src = "";
    std::strncpy(dest, src, sizeof(dest) - 1);
    dest[sizeof(dest) - 1] = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CMyOptionMenu
//
// The entries live only in the toolkit's item list; titles, sub-menus and
// their order are read from there, so nothing can fall out of step with what
// the popup shows, whoever adds or removes entries.

CMyOptionMenu::CMyOptionMenu(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* bgClick,
                             int32_t st)
    : COptionMenu(s, l, t, bg, bgClick, st) {
    // The path starts empty, so getPath returns an empty string before any setPath.
    path[0] = 0;
    setDirty(false);
}

CMyOptionMenu::CMyOptionMenu(const CMyOptionMenu& o) : COptionMenu(o) { std::memcpy(path, o.path, sizeof(path)); }

CMyOptionMenu::~CMyOptionMenu() {}

bool CMyOptionMenu::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMyOptionMenu") == 0) || COptionMenu::isTypeOf(className);
}

bool CMyOptionMenu::addEntry(COptionMenu* subMenu, const char* title) {
    // Adding fails once kMaxEntries entries exist, and also fails when the toolkit returns no
    // item.
    if (getNbEntries() >= kMaxEntries) return false;
    char text[256];
    copyText(text, title);
    return COptionMenu::addEntry(subMenu, text) != nullptr;
}

bool CMyOptionMenu::addEntry(const char* title, int32_t index) {
    if (getNbEntries() >= kMaxEntries) return false;
    char text[256];
    copyText(text, title);
    return COptionMenu::addEntry(text, index, CMenuItem::kNoFlags) != nullptr;
}

void CMyOptionMenu::unselectEntry() {
    // Clears the selection without marking the menu dirty or telling the listener.
    value = -1;
    currentIndex = -1;
}

void CMyOptionMenu::setPath(const char* p) { copyText(path, p); }

const char* CMyOptionMenu::getPath(char* out) const {
    // out must hold the path plus its terminator, at most 256 bytes.
    if (out) std::memcpy(out, path, std::strlen(path) + 1);
    return path;
}

void CMyOptionMenu::sort(int32_t from) {
    if (from < 0) from = 0;
    // A start past the entry count sorts nothing, and a start equal to it gives an empty range.
    if (getNbEntries() < from) return;
    // Whole items move, so each title keeps its sub-menu and flags.
    std::stable_sort(items.begin() + from, items.end(), [](const CMenuItem* a, const CMenuItem* b) {
        // strcmp orders by byte value, so "Zed" sorts before "apple". The stable sort keeps equal
        // titles in their existing order.
        return std::strcmp(a->getTitle(), b->getTitle()) < 0;
    });
}

void CMyOptionMenu::setEntry(int32_t index, const char* text) {
    CMenuItem* item = getEntry(index);
    if (!item) return;
    char title[256];
    copyText(title, text);
    item->setTitle(title);
}

int32_t CMyOptionMenu::getSubMenuCount() const {
    int32_t n = 0;
    for (const CMenuItem* item : items)
        if (item->getSubmenu()) n++;
    return n;
}

CMyOptionMenu* CMyOptionMenu::getSubMenu(int32_t index) const {
    if (index < 0) return nullptr;
    for (const CMenuItem* item : items) {
        if (!item->getSubmenu()) continue;
        // The index counts only items with a sub-menu. For items A, B(sub), C, D(sub), index 1
        // returns D's sub-menu. A sub-menu that is not a CMyOptionMenu yields null.
        if (index-- == 0) return dynamic_cast<CMyOptionMenu*>(item->getSubmenu());
    }
    return nullptr;
}

void CMyOptionMenu::setSubMenu(int32_t index, CMyOptionMenu* menu) {
    if (index < 0 || !menu) return;
    for (CMenuItem* item : items) {
        if (!item->getSubmenu()) continue;
        if (index-- == 0) {
            item->setSubmenu(menu);
            return;
        }
    }
}

void CMyOptionMenu::setValue(float val) {
    // The entry is the value's integer part; checked on the float so that a
    // huge or NaN value never reaches the conversion.
    if (!(val > -1.f) || !(val < float(getNbEntries()))) return;
    int32_t index = int32_t(val);
    if (index < 0) return;
    currentIndex = index;
    if (style & kCheckStyle) {
        // With the check style, each selection flips the entry's check mark, so selecting the same
        // entry twice unchecks it.
        if (CMenuItem* item = getCurrent()) item->setChecked(!item->isChecked());
    }
    // The plain control's store: clamp, and mark dirty when it changed.
    CControl::setValue(val);
}

// Draws nothing itself and only clears the dirty flag.
void CMyOptionMenu::draw(CDrawContext*) { setDirty(false); }

// ---------------------------------------------------------------------------
// CMySplashScreen

CMySplashScreen::CMySplashScreen(const CRect& rect, CControlListener* l, int32_t t, CBitmap* bg, CBitmap*,
                                 const CRect& open, const CPoint&)
    : CControl(rect, l, t, bg), openRect(open), closedRect(rect) {
    infoText[0] = versionText[0] = url[0] = 0;
    // Idle calls are required for onIdle to advance the scrolling strip.
    setWantsIdle(true);
}

CMySplashScreen::CMySplashScreen(const CMySplashScreen& o)
    : CControl(o),
      openRect(o.openRect),
      closedRect(o.closedRect),
      scrollRect(o.scrollRect),
      clickRect(o.clickRect),
      scrollBitmap(o.scrollBitmap),
      scrollPosition(o.scrollPosition),
      infoX(o.infoX),
      infoY(o.infoY),
      versionX(o.versionX),
      versionY(o.versionY),
      clickable(o.clickable),
      overrideButtons(o.overrideButtons),
      splashMode(o.splashMode) {
    std::memcpy(infoText, o.infoText, sizeof(infoText));
    std::memcpy(versionText, o.versionText, sizeof(versionText));
    std::memcpy(url, o.url, sizeof(url));
}

CMySplashScreen::~CMySplashScreen() {}

bool CMySplashScreen::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMySplashScreen") == 0) || CControl::isTypeOf(className);
}

void CMySplashScreen::setArea(const CRect& r) {
    // The view and the mouse area change together, so clicks land only on the area being shown.
    setViewSize(r, true);
    setMouseableArea(r);
}

void CMySplashScreen::display() {
    // Showing an already open splash keeps its scroll position; only a fresh opening starts at the
    // top.
    if (!isWindowOpened()) scrollPosition = 0;
    setArea(openRect);
    // Unlike a click, showing or hiding sets the value directly and does not notify the listener.
    value = 1;
    setDirty(true);
}

void CMySplashScreen::hide() {
    scrollPosition = 0;
    setArea(closedRect);
    value = 0;
    setDirty(true);
}

void CMySplashScreen::setDisplayString(const char* text) { copyText(infoText, text); }

void CMySplashScreen::setVersionString(const char* text) { copyText(versionText, text); }

void CMySplashScreen::setClickableURL(bool enabled, const char* address) {
    clickable = enabled;
    copyText(url, address);
}

void CMySplashScreen::onIdle() {
    const int32_t before = scrollPosition;
    idle();
    // A redraw is requested only when idle() moved the strip while the splash is open.
    if (scrollPosition != before && isWindowOpened()) invalid();
}

void CMySplashScreen::scroll(int32_t pixels) {
    if (!scrollBitmap) return;
    scrollPosition += pixels;
    // Positions run from 0 to the bitmap height minus the strip height. With a 1000-pixel bitmap
    // and a 200-pixel strip, stepping past 800 wraps back to 0.
    if (scrollPosition > scrollBitmap->getHeight() - scrollRect.getHeight()) scrollPosition = 0;
}

CMouseEventResult CMySplashScreen::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // overrideButtons lets any button toggle the splash.
    if (!buttons.isLeftButton() && !overrideButtons) return kMouseEventNotHandled;
    value = value > 0 ? 0.f : 1.f;
    if (value > 0) {
        setArea(openRect);
        valueChanged();
        scrollPosition = 0;
    } else {
        setArea(closedRect);
        valueChanged();
        // The address opens only on a closing click, only when enabled, and only inside clickRect.
        if (clickable && clickRect.pointInside(where)) myOpenURL(url);
    }
    setDirty(true);
    invalid();
    // The parent repaints too, because the closed area is smaller and the parent must redraw what
    // the open area covered.
    if (CViewContainer* parent = getParentView()) parent->invalid();
    return kMouseEventHandled;
}

void CMySplashScreen::draw(CDrawContext* context) {
    // The mouse area is reset to the view's size on every draw.
    setMouseableArea(size);
    if (isWindowOpened() && background) {
        background->draw(context, openRect, CPoint(0, 0), 1.f);

        // The context is shared by every view of the update: leave it as found.
        CColor oldColor = context->getFontColor();
        CCoord oldWidth = context->getLineWidth();
        CDrawMode oldMode = context->getDrawMode();
        CFontDesc oldFont;
        oldFont.assign(*context->getFont());

        context->setFontColor(kWhiteCColor);
        context->setLineWidth(1);
        context->setDrawMode(kAntiAliasing);
        context->setFont(kNormalFont, 12, kBoldFace);
        auto line = [&](const char* text, int32_t x, int32_t y) {
            // Each text line is centred in a box 280 pixels wide and 13 high, placed relative to
            // the open area's top-left.
            CRect box(openRect.left + x, openRect.top + y, openRect.left + x + 280, openRect.top + y + 13);
            context->drawString(text, box, kCenterText, true);
        };
        if (splashMode) {
            // Splash mode overwrites the info position with 25,160 and draws only the version
            // string; the info text and the scrolling strip are skipped.
            infoX = 25;
            infoY = 160;
            line(versionStr, 25, 160);
        } else {
            line(versionText[0] ? versionText : versionStr, versionX, versionY);
            line(infoText, infoX, infoY);
            if (scrollBitmap) {
                CRect strip = scrollRect;
                // scrollRect is relative to the open area, and scrollPosition selects which part
                // of the bitmap shows through it.
                strip.offset(openRect.left, openRect.top);
                scrollBitmap->draw(context, strip, CPoint(0, scrollPosition), 1.f);
            }
        }

        context->setFontColor(oldColor);
        context->setLineWidth(oldWidth);
        context->setDrawMode(oldMode);
        context->setFont(&oldFont);
    }
    setDirty(false);
}
