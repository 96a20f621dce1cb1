/*
 * Describes fonts and resolves each description's name to an installed family through fontconfig,
 * caching the result. The stock fonts behind the k-constants are static objects that live for the
 * whole process.
 */
#include "cfontdesc.h"

#include <cstring>

#include <fontconfig/fontconfig.h>

CFontDesc::CFontDesc(const char* n, CCoord s, int st) : name(n ? n : ""), size(s), style(st) {}

bool CFontDesc::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CFontDesc") == 0) || CBaseObject::isTypeOf(className);
}

const std::string& CFontDesc::getPlatformFamily() const {
    // The cache is filled once per name, and assign clears it when the name changes. A failed
    // parse, or a match without a family, leaves "sans-serif" in it, and that is cached too.
    if (!family.empty()) return family;
    family = "sans-serif";
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pat) return family;
    // Config rules and then defaults complete the pattern before matching. Both patterns are
    // destroyed here, and only the family string is kept.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            family = reinterpret_cast<const char*>(fam);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return family;
}

// The stock fonts live for the whole process.
static CFontDesc gSystemFont("Verdana", 12);
static CFontDesc gNormalFontVeryBig("Verdana", 18);
static CFontDesc gNormalFontBig("Verdana", 14);
static CFontDesc gNormalFont("Verdana", 12);
static CFontDesc gNormalFontSmall("Verdana", 11);
static CFontDesc gNormalFontSmaller("Verdana", 10);
static CFontDesc gNormalFontVerySmall("Verdana", 9);
static CFontDesc gSymbolFont("Symbol", 12);

CFontRef const kSystemFont = &gSystemFont;
CFontRef const kNormalFontVeryBig = &gNormalFontVeryBig;
CFontRef const kNormalFontBig = &gNormalFontBig;
CFontRef const kNormalFont = &gNormalFont;
CFontRef const kNormalFontSmall = &gNormalFontSmall;
CFontRef const kNormalFontSmaller = &gNormalFontSmaller;
CFontRef const kNormalFontVerySmall = &gNormalFontVerySmall;
CFontRef const kSymbolFont = &gSymbolFont;
