/*
 * Implements the option menu: a list of counted CMenuItem pointers whose indices double as the
 * control's value, with vmin fixed at -1 and vmax kept at the last index. Adding, removing and
 * selecting entries keep currentIndex, value and vmax in step. popup hands the menu tree to the
 * frame's popupMenu and, on a valid pick, sets the value of whichever menu holds the entry and
 * notifies it inside one edit. draw shows the current entry's title.
 */
#include "coptionmenu.h"

#include <cstring>

#include "cbitmap.h"
#include "cframe.h"

COptionMenu::COptionMenu(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* bgClick, int32_t st)
    : CParamDisplay(s, bg, st), bgWhenClick(bgClick) {
    listener = l;
    tag = t;
    if (bgWhenClick) bgWhenClick->remember();
    vmin = -1;
    vmax = 0;
    // Value -1 means no entry is current; addEntry raises vmax as entries arrive.
    value = oldValue = -1;
}

// An empty menu with a zero rectangle, no listener and tag -1.
COptionMenu::COptionMenu() : COptionMenu(CRect(0, 0, 0, 0), nullptr, -1) {}

COptionMenu::COptionMenu(const COptionMenu& o)
    : CParamDisplay(o), currentIndex(o.currentIndex), bgWhenClick(o.bgWhenClick) {
    if (bgWhenClick) bgWhenClick->remember();
    for (CMenuItem* item : o.items) {
        // Each entry becomes a new item, and sub-menu entries share the sub-menu through
        // setSubmenu's reference. Checked state, enabled state and tag are then copied across.
        CMenuItem* copy = item->getSubmenu() ? new CMenuItem(item->getTitle(), item->getSubmenu())
                                             : new CMenuItem(item->getTitle(), item->getFlags());
        copy->setChecked(item->isChecked());
        copy->setEnabled(item->isEnabled());
        copy->setTag(item->getTag());
        items.push_back(copy);
    }
}

COptionMenu::~COptionMenu() {
    removeAllEntry();
    if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "COptionMenu") == 0) || CParamDisplay::isTypeOf(className);
}

CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index) {
    if (!item) return nullptr;
    // An index past the end also appends. Example: index 5 on 3 entries puts the item at index 3,
    // and vmax becomes 3.
    if (index < 0 || index > getNbEntries()) items.push_back(item);
    else items.insert(items.begin() + index, item);
    vmax = float(getNbEntries() - 1);
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
    return addEntry(new CMenuItem(title, submenu), -1);
}

CMenuItem* COptionMenu::addEntry(const char* title, int32_t index, int32_t itemFlags) {
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index) { return addEntry(new CMenuItem("-", CMenuItem::kSeparator), index); }

bool COptionMenu::removeEntry(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    CMenuItem* item = items[index];
    items.erase(items.begin() + index);
    item->forget();
    // Example: with 3 entries and current index 2, removing entry 2 moves the current index to 1;
    // removing the last entry of all leaves -1.
    if (currentIndex >= getNbEntries()) currentIndex = getNbEntries() - 1;
    vmax = float(getNbEntries() > 0 ? getNbEntries() - 1 : 0);
    return true;
}

bool COptionMenu::removeAllEntry() {
    std::vector<CMenuItem*> old;
    // The list is swapped out first, so the menu is already empty while its items are released.
    old.swap(items);
    for (CMenuItem* item : old) item->forget();
    currentIndex = -1;
    vmax = 0;
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
    return index >= 0 && index < getNbEntries() ? items[index] : nullptr;
}

COptionMenu* COptionMenu::getSubMenuOf(int32_t index) const {
    CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

bool COptionMenu::setCurrent(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    currentIndex = index;
    value = float(index);
    setDirty(true);
    return true;
}

bool COptionMenu::checkEntry(int32_t index, bool state) {
    CMenuItem* item = getEntry(index);
    if (!item || item->isSeparator()) return false;
    item->setChecked(state);
    return true;
}

bool COptionMenu::checkEntryAlone(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    // Every other entry, separators included, is unchecked.
    for (int32_t i = 0; i < getNbEntries(); i++) items[i]->setChecked(i == index);
    return true;
}

bool COptionMenu::isCheckEntry(int32_t index) const {
    CMenuItem* item = getEntry(index);
    return item && item->isChecked();
}

void COptionMenu::setValue(float val) {
    // The conversion truncates toward zero, so 2.9 selects entry 2 and -0.5 selects entry 0, while
    // value keeps the float as given.
    int32_t index = int32_t(val);
    if (index < 0 || index >= getNbEntries()) return;
    currentIndex = index;
    float old = value;
    value = val;
    if (value != old) setDirty(true);
}

void COptionMenu::draw(CDrawContext* context) {
    // The click bitmap is used only while popped up; popup marks the view dirty on entry and on
    // return so the change is redrawn.
    CBitmap* bg = (inPopup && bgWhenClick) ? bgWhenClick : background;
    if (bg) bg->draw(context, size);
    else drawBack(context);
    if (CMenuItem* item = getCurrent()) drawText(context, item->getTitle());
    drawFrame(context);
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton() && !buttons.isRightButton()) return kMouseEventNotHandled;
    popup();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::popup() {
    // Refuses to open when detached from a frame or already popped up.
    if (!frame || inPopup) return false;
    CFrame* f = frame;
    // The frame and this menu stay referenced until the popup has returned and the notifications
    // are done.
    f->remember();
    remember();
    // kPopupStyle opens at the view's top-left corner, and otherwise at its bottom-left; the point
    // is converted to frame coordinates.
    CPoint where(size.left, (style & kPopupStyle) ? size.top : size.bottom);
    localToFrame(where);
    inPopup = true;
    setDirty(true);
    COptionMenu* chosen = nullptr;
    int32_t index = -1;
    bool picked = f->popupMenu(this, where, chosen, index);
    inPopup = false;
    setDirty(true);
    // A pick counts only if the chosen menu still has that index. lastMenu and lastResult are
    // stored on the menu that opened the popup, while the value change and notification go to the
    // menu that holds the entry.
    if (picked && chosen && chosen->getEntry(index)) {
        lastMenu = chosen;
        lastResult = index;
        chosen->remember();
        chosen->setValue(float(index));
        chosen->beginEdit();
        chosen->valueChanged();
        chosen->endEdit();
        chosen->forget();
    } else {
        picked = false;
    }
    forget();
    f->forget();
    return picked;
}
