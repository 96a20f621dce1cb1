// One entry of an option menu: a title with flags, or a separator, or a
// sub-menu (held by one reference).
#pragma once

#include <string>

#include "cbaseobject.h"

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
    // The bits combine in one int. Disabled is stored as a set bit, so flags of zero mean an
    // enabled, unchecked, ordinary entry.
    enum Flags { kNoFlags = 0, kDisabled = 1 << 0, kTitle = 1 << 1, kChecked = 1 << 2, kSeparator = 1 << 3 };

    CMenuItem(const char* title, int32_t flags = kNoFlags);
    CMenuItem(const char* title, COptionMenu* submenu);
    ~CMenuItem() override;
    // An implicit copy would copy the submenu pointer without remembering it, and both destructors
    // would then forget it.
    CMenuItem(const CMenuItem&) = delete;

    void setTitle(const char* t) { title = t ? t : ""; }
    const char* getTitle() const { return title.c_str(); }
    void setChecked(bool state);
    bool isChecked() const { return (flags & kChecked) != 0; }
    void setEnabled(bool state);
    bool isEnabled() const { return (flags & kDisabled) == 0; }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    bool isTitle() const { return (flags & kTitle) != 0; }
    int32_t getFlags() const { return flags; }
    void setSubmenu(COptionMenu* menu);
    COptionMenu* getSubmenu() const { return submenu; }
    void setTag(int32_t t) { tag = t; }
    int32_t getTag() const { return tag; }

    bool isTypeOf(const char* className) const override;

private:
    // Never holds a null title, since both the constructors and setTitle map nullptr to an empty
    // string.
    std::string title;
    int32_t flags;
    COptionMenu* submenu = nullptr;
    // Stays -1 until setTag is called; COptionMenu's copy constructor carries it over.
    int32_t tag = -1;
};
