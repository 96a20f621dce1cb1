// Chooses the back end of a new frame: a child window of the host's X11
// window when the host gives one, else (or when no X display answers) an
// offscreen image, so headless use never needs a display.
#include <cstdint>

#include "coffscreenplatformframe.h"
#include "cx11platformframe.h"
#include "iplatformframe.h"

IPlatformFrame* IPlatformFrame::create(CFrame* frame, void* parent, const CRect& size) {
    if (parent) {
        unsigned long window = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
        if (IPlatformFrame* p = CX11PlatformFrame::create(frame, window, size)) return p;
    }
    return new COffscreenPlatformFrame(size);
}
