/*
 * Implements a windowless frame backend. Drawing goes into an in-memory bitmap held by a counted
 * reference, presented rectangles pile up until takePresented, and popup menus are answered from a
 * queue of index paths. popupMenu keeps a modal loop alive for its whole run, lets the menu's
 * frame idle, calls the observer, and then walks the next path through the menu tree.
 */
#include "coffscreenplatformframe.h"

#include "cbitmap.h"
#include "cframe.h"
#include "cmenuitem.h"
#include "coptionmenu.h"
#include "modalpass.h"

COffscreenPlatformFrame::COffscreenPlatformFrame(const CRect& size) { setSize(size); }

COffscreenPlatformFrame::~COffscreenPlatformFrame() {
    if (image) image->forget();
}

cairo_surface_t* COffscreenPlatformFrame::getSurface() { return image ? image->getSurface() : nullptr; }

void COffscreenPlatformFrame::present(const CRect& r) { presented.push_back(r); }

std::vector<CRect> COffscreenPlatformFrame::takePresented() {
    std::vector<CRect> out;
    // Swapping empties the list, so each rectangle is reported only once.
    out.swap(presented);
    return out;
}

bool COffscreenPlatformFrame::setSize(const CRect& size) {
    // Keep at least one pixel so the frame always has a surface.
    CCoord w = size.getWidth() < 1 ? 1 : size.getWidth();
    CCoord h = size.getHeight() < 1 ? 1 : size.getHeight();
    if (image && image->getWidth() == w && image->getHeight() == h) return true;
    if (image) image->forget();
    image = new CBitmap(w, h);
    // The old bitmap is already released, so a failed load leaves an unloaded bitmap in place and
    // returns false.
    return image->isLoaded();
}

bool COffscreenPlatformFrame::popupMenu(COptionMenu* root, const CPoint&, COptionMenu*& chosenMenu,
                                        int32_t& chosenIndex) {
    // Counts every popup, including cancelled ones.
    popupCount++;
    modal::Loop modalLoop(modal::Shows::kMenu);  // up until the choice
    // Shown: the frame goes on idling while the menu is up.
    if (CFrame* frame = root->getFrame()) frame->idleWhilePopup();
    if (popupObserver) popupObserver(root);
    if (choices.empty()) return false;
    std::vector<int32_t> path = choices.front();
    choices.pop_front();
    COptionMenu* menu = root;
    // Example: path {2,0} opens the sub-menu of root entry 2 and picks its entry 0. A missing,
    // separator or disabled entry anywhere cancels, and an empty path never enters the loop.
    for (size_t i = 0; i < path.size(); i++) {
        CMenuItem* item = menu->getEntry(path[i]);
        if (!item || item->isSeparator() || !item->isEnabled()) return false;
        if (i + 1 == path.size()) {
            // An entry with a sub-menu only opens it.
            if (item->getSubmenu()) return false;
            chosenMenu = menu;
            chosenIndex = path[i];
            return true;
        }
        menu = item->getSubmenu();
        if (!menu) return false;
    }
    return false;
}
