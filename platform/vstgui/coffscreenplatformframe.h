// A frame back end without a window: the frame draws into an image in memory,
// and popup menus answer from a queue of choices that a test scripts.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "iplatformframe.h"

class CBitmap;

class COffscreenPlatformFrame : public IPlatformFrame {
public:
    explicit COffscreenPlatformFrame(const CRect& size);
    ~COffscreenPlatformFrame() override;

    cairo_surface_t* getSurface() override;
    void present(const CRect& r) override;
    bool setSize(const CRect& size) override;
    bool popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu, int32_t& chosenIndex) override;

    // The image the frame draws into.
    CBitmap* getBitmap() const { return image; }
    // The next popup follows this path of entry indices: all but the last
    // open sub-menus, the last is the entry picked. An empty path (or an empty
    // queue) cancels the popup.
    void queuePopupChoice(const std::vector<int32_t>& path) { choices.push_back(path); }
    int32_t getPopupCount() const { return popupCount; }
    // Called while a popup is showing (after the frame's idle for the shown
    // menu ran), before it answers.
    void setPopupObserver(std::function<void(COptionMenu*)> observer) { popupObserver = std::move(observer); }
    // Rectangles presented since the last call.
    std::vector<CRect> takePresented();

private:
    CBitmap* image = nullptr;
    std::deque<std::vector<int32_t>> choices;
    int32_t popupCount = 0;
    std::function<void(COptionMenu*)> popupObserver;
    std::vector<CRect> presented;
};
