#include "ccolor.h"

// All are opaque except transparent, which is white with alpha zero.
const CColor kTransparentCColor(255, 255, 255, 0);
const CColor kBlackCColor(0, 0, 0);
const CColor kWhiteCColor(255, 255, 255);
const CColor kGreyCColor(127, 127, 127);
const CColor kRedCColor(255, 0, 0);
const CColor kGreenCColor(0, 255, 0);
const CColor kBlueCColor(0, 0, 255);
const CColor kYellowCColor(255, 255, 0);
