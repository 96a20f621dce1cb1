#include "editorrig.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "coffscreenplatformframe.h"
#include "vstgui.h"

namespace fs = std::filesystem;

InstalledData::InstalledData()
{
    DesktopServices::install(&desktop);
    const fs::path skin = fs::path(ZOX2_BINARY_DIR) / "skin";
    const fs::path data = folder.path();
    fs::copy_file(skin / "BeautifulScreen2.skn", data / "BeautifulScreen2.skn");
    fs::copy(skin / "BeautifulScreen2", data / "BeautifulScreen2", fs::copy_options::recursive);
    fs::copy(skin / "Resources", data / "Resources", fs::copy_options::recursive);
    fs::copy_file(fs::path(ZOX2_SOURCE_DIR) / "data" / "Gui.ini", data / "Gui.ini");
}

InstalledData::~InstalledData()
{
    DesktopServices::install(nullptr);
}

std::string InstalledData::defaultSkinText() const
{
    return folder.read("BeautifulScreen2.skn");
}

void InstalledData::copyDefaultSkin(const std::string& name) const
{
    folder.write(name + ".skn", defaultSkinText());
}

std::unique_ptr<EditorEngine> makeEditorEngine()
{
    auto e = std::make_unique<EditorEngine>();
    e->engine = makeEngine(e->host);
    return e;
}

void idleUntilSettled(Zuz303Gui* gui)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMilliseconds);
    int idles = 0;
    // Idles count too: the splash, the light show and the keys' fade each
    // need some, and a loaded machine gives fewer in the same time.
    while (std::chrono::steady_clock::now() < end || idles < 40) {
        gui->idle();
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

std::vector<uint32_t> offscreenPixels(Zuz303Gui* gui)
{
    CFrame* frame = gui->getFrame();
    auto* platform = dynamic_cast<COffscreenPlatformFrame*>(frame->getPlatformFrame());
    std::vector<uint32_t> out;
    if (!platform)
        return out;
    frame->invalid();
    frame->updateDirtyRegion();
    const int w = (int)frame->getWidth(), h = (int)frame->getHeight();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            CColor c = platform->getBitmap()->getPixel(x, y);
            out.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
        }
    return out;
}
