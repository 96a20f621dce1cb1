/*
 * Implements a menu entry's flag changes and its counted reference to a sub-menu, taken in
 * setSubmenu and dropped by the destructor through setSubmenu(nullptr).
 */
#include "cmenuitem.h"

#include <cstring>

#include "coptionmenu.h"

CMenuItem::CMenuItem(const char* t, int32_t f) : title(t ? t : ""), flags(f) {
    // A title of exactly "-" becomes a separator whatever flags were passed; a null title is
    // stored as empty.
    if (title == "-") flags |= kSeparator;
}

CMenuItem::CMenuItem(const char* t, COptionMenu* menu) : title(t ? t : ""), flags(kNoFlags) { setSubmenu(menu); }

CMenuItem::~CMenuItem() { setSubmenu(nullptr); }

bool CMenuItem::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMenuItem") == 0) || CBaseObject::isTypeOf(className);
}

void CMenuItem::setChecked(bool state) {
    if (state) flags |= kChecked;
    else flags &= ~kChecked;
}

void CMenuItem::setEnabled(bool state) {
    if (state) flags &= ~kDisabled;
    else flags |= kDisabled;
}

// Remembers the new sub-menu before forgetting the old one; setting the same menu again does
// nothing.
void CMenuItem::setSubmenu(COptionMenu* menu) {
    if (menu == submenu) return;
    if (menu) menu->remember();
    if (submenu) submenu->forget();
    submenu = menu;
}
