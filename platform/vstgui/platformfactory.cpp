// Chooses the back end of a new frame.
#include "coffscreenplatformframe.h"
#include "iplatformframe.h"

IPlatformFrame* IPlatformFrame::create(CFrame*, void*, const CRect& size) {
    // No windowed back end yet: every frame draws offscreen.
    return new COffscreenPlatformFrame(size);
}
