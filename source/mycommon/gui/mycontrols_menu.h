// The editor's pop-up menus (an option menu with a folder path, title sorting
// and a state without a chosen entry) and the about box.
#pragma once

#include <cstdint>

#include "ccontrol.h"
#include "coptionmenu.h"

// The version line the about box shows when it was given none.
extern const char versionStr[];

// Draws nothing: the editor pops it up from its buttons.
class CMyOptionMenu : public COptionMenu {
public:
    static constexpr int32_t kMaxEntries = 1024;

    CMyOptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                  CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    CMyOptionMenu(const CMyOptionMenu& other);
    ~CMyOptionMenu() override;

    // Both refuse once the menu holds kMaxEntries entries. Titles are cut to
    // 255 characters; "-" makes a separator. index -1 appends.
    virtual bool addEntry(COptionMenu* subMenu, const char* title);
    virtual bool addEntry(const char* title, int32_t index = -1);
    // No entry counts as chosen: value and current index -1.
    virtual void unselectEntry();
    virtual void setPath(const char* path);
    // Copies the path into out (256 bytes) when out is given.
    virtual const char* getPath(char* out = nullptr) const;
    // Whether the menu is popped up at this moment.
    virtual bool isPopup() const { return isInPopup(); }
    // Orders the entries from position from on by title, byte-wise; the ones
    // before keep their places, and each entry keeps its sub-menu.
    virtual void sort(int32_t from);
    // Retitles entry i; an index without an entry changes nothing.
    virtual void setEntry(int32_t index, const char* text);

    // The sub-menus of the entries in entry order, without the gaps: the
    // i-th one (null past the end, or when it is not a CMyOptionMenu).
    CMyOptionMenu* getSubMenu(int32_t index) const;
    int32_t getSubMenuCount() const;
    // Puts menu in the index-th place of that list: the entry there shows it
    // from then on. An index past the list, or no menu, changes nothing.
    void setSubMenu(int32_t index, CMyOptionMenu* menu);

    // An index outside the entries is ignored; in check style the chosen
    // entry's check mark flips.
    void setValue(float val) override;
    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyOptionMenu(*this); }

protected:
    char path[256];
};

// The about box: an invisible hot spot of the window that a click opens into
// a picture with a version line, an information line and an optional
// scrolling strip; the next click closes it, and opens the web address when
// it lands in the clickable rectangle. Value 1 open, 0 closed.
class CMySplashScreen : public CControl {
public:
    // rect is the closed area; openRect the box while open (parent coordinates).
    // The second bitmap and the offset are not used.
    CMySplashScreen(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background,
                    CBitmap* secondBitmap, const CRect& openRect, const CPoint& offset);
    CMySplashScreen(const CMySplashScreen& other);
    ~CMySplashScreen() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // The frame's idle calls, while the box is in a window.
    void onIdle() override;

    virtual void idle() { scroll(1); }
    // Any mouse button toggles, not only the left one.
    virtual void setOverride(bool state) { overrideButtons = state; }
    virtual void openWindow() { display(); }
    virtual void display();
    virtual void hide();
    virtual bool isWindowOpened() const { return value > 0; }
    // Non-zero: show only the built-in version line.
    virtual void setSplashMode(int32_t mode) { splashMode = mode != 0; }
    virtual void setDisplayString(const char* text);
    virtual void setVersionString(const char* text);
    // Not owned.
    virtual void setScrollBitmap(CBitmap* bitmap) { scrollBitmap = bitmap; }
    virtual void setScrollRect(const CRect& r) { scrollRect = r; }
    virtual void setVersionXY(int32_t x, int32_t y) { versionX = x; versionY = y; }
    virtual void setSplashInfoXY(int32_t x, int32_t y) { infoX = x; infoY = y; }
    virtual void setClickableURL(bool enabled, const char* address);
    virtual void setClickableURLRect(const CRect& r) { clickRect = r; }
    virtual void scroll(int32_t pixels);

    const CRect& getOpenRect() const { return openRect; }
    const CRect& getClosedRect() const { return closedRect; }
    int32_t getScrollPosition() const { return scrollPosition; }
    const char* getDisplayString() const { return infoText; }
    const char* getVersionString() const { return versionText; }
    const char* getClickableURL() const { return url; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMySplashScreen(*this); }

protected:
    void setArea(const CRect& r);

    CRect openRect;
    CRect closedRect;
    CRect scrollRect;  // relative to the open box's top-left
    CRect clickRect;
    CBitmap* scrollBitmap = nullptr;
    int32_t scrollPosition = 0;
    int32_t infoX = 17, infoY = 110;
    int32_t versionX = 17, versionY = 160;
    bool clickable = false;
    bool overrideButtons = false;
    bool splashMode = false;
    char infoText[256];
    char versionText[256];
    char url[256];
};
