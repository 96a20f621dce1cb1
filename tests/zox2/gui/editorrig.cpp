#include "editorrig.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <cairo.h>

#include <cstdlib>

#include "coffscreenplatformframe.h"
#include "mycontrols.h"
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

size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

void keepPicture(const std::vector<uint32_t>& pixels, int w, int h, const char* folderVariable,
                 const std::string& name)
{
    const char* folder = std::getenv(folderVariable);
    if (!folder || w < 1 || h < 1 || pixels.size() != (size_t)w * h)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            reinterpret_cast<uint32_t*>(d + y * stride)[x] = pixels[(size_t)y * w + x];
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (std::string(folder) + "/" + name).c_str());
    cairo_surface_destroy(s);
}

void choosePatternEntry(Zuz303Gui* gui, int position)
{
    gui->getPatternMenu()->setCurrent(position);
    gui->handlePatternMenu(gui->getPatternMenu());
}

void chooseOptionEntry(Zuz303Gui* gui, int position)
{
    gui->getOptionMenu()->setCurrent(position);
    gui->handleOptionMenu(gui->getOptionMenu());
}

void choosePatchEntry(Zuz303Gui* gui, int position)
{
    gui->getPatchMenu()->setCurrent(position);
    gui->handlePatchMenu(gui->getPatchMenu());
}
