// A font by family name, size in pixels and style bits. The family is matched
// through fontconfig, so a family that is not installed falls back to the
// nearest installed one (a "Verdana" becomes a sans font such as DejaVu Sans).
#pragma once

#include <string>

#include "cbaseobject.h"

enum CTxtFace { kNormalFace = 0, kBoldFace = 1 << 1, kItalicFace = 1 << 2 };

class CFontDesc : public CBaseObject {
public:
    CFontDesc(const char* name = "Verdana", CCoord size = 12, int style = kNormalFace);
    const std::string& getName() const { return name; }
    CCoord getSize() const { return size; }
    int getStyle() const { return style; }
    void setSize(CCoord s) { size = s; }
    void setStyle(int s) { style = s; }
    void assign(const CFontDesc& f) {
        if (f.name != name) family.clear();
        name = f.name;
        size = f.size;
        style = f.style;
    }
    // The installed family the name resolves to.
    const std::string& getPlatformFamily() const;
    bool isTypeOf(const char* className) const override;

private:
    std::string name;
    CCoord size;
    int style;
    mutable std::string family;
};

typedef CFontDesc* CFontRef;

extern CFontRef const kSystemFont;
extern CFontRef const kNormalFontVeryBig;
extern CFontRef const kNormalFontBig;
extern CFontRef const kNormalFont;
extern CFontRef const kNormalFontSmall;
extern CFontRef const kNormalFontSmaller;
extern CFontRef const kNormalFontVerySmall;
extern CFontRef const kSymbolFont;
