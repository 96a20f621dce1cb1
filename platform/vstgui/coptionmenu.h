// A menu of entries that pops up over the window; entries may hold sub-menus.
// Picking an entry sets the value of the menu that holds it to the entry's
// index and tells that menu's listener and dependents, once per pick.
#pragma once

#include <vector>

#include "cmenuitem.h"
#include "cparamdisplay.h"

class COptionMenu : public CParamDisplay {
public:
    enum Style {
        kCheckStyle = 1 << 0,          // the popup shows check marks
        kPopupStyle = 1 << 9,          // opens below the view's top-left corner
        kMultipleCheckStyle = 1 << 10, // entries keep check marks of their own
    };

    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    COptionMenu();
    ~COptionMenu() override;
    // Copies the entries; sub-menus are shared, not copied.
    COptionMenu(const COptionMenu& other);
    COptionMenu& operator=(const COptionMenu&) = delete;

    // Takes the item's reference. index -1 appends.
    CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
    CMenuItem* addEntry(COptionMenu* submenu, const char* title);
    // A title "-" makes a separator.
    CMenuItem* addEntry(const char* title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    CMenuItem* getEntry(int32_t index) const;
    int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
    CMenuItem* getCurrent() const { return getEntry(currentIndex); }
    int32_t getCurrentIndex() const { return currentIndex; }
    bool setCurrent(int32_t index);
    bool checkEntry(int32_t index, bool state);
    bool checkEntryAlone(int32_t index);
    bool isCheckEntry(int32_t index) const;
    COptionMenu* getSubMenuOf(int32_t index) const;

    // The value picks the current entry; an index outside the entries is ignored.
    void setValue(float val) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // Pops the menu up (through the frame's window) and waits for a pick;
    // true when an entry was picked.
    bool popup();
    // Whether the menu is popped up at this moment.
    bool isInPopup() const { return inPopup; }
    // The menu and index of the last pick.
    COptionMenu* getLastItemMenu(int32_t& index) const {
        index = lastResult;
        return lastMenu;
    }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new COptionMenu(*this); }

protected:
    std::vector<CMenuItem*> items;
    int32_t currentIndex = -1;
    CBitmap* bgWhenClick = nullptr;
    bool inPopup = false;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
};
