// zox2.so as a host sees it: the editor flag through the VST ABI, and
// zox2-host --editor opening the editor in an X11 window of its own and
// saving what the screen shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <set>

#include "desktopservices.h"
#include "editorrig.h"
#include "vsthost.h"
#include "virtualx.h"

namespace {

TEST(PluginEditor, TheModuleShowsTheEditorFlag)
{
    InstalledData data;
    std::string error;
    auto host = VstPluginHost::load(ZOX2_SO_PATH, &error);
    ASSERT_NE(host, nullptr) << error;
    EXPECT_TRUE(host->effect()->flags & effFlagsHasEditor);
    ERect* r = nullptr;
    ASSERT_EQ(host->dispatch(effEditGetRect, 0, 0, &r), 1);
    EXPECT_EQ(r->right - r->left, 820);
    EXPECT_EQ(r->bottom - r->top, 440);
}

// The child's font caches outlive it by design; this process checks leaks.
class ChildWithoutLeakCheck {
public:
    ChildWithoutLeakCheck()
    {
        if (const char* v = std::getenv("ASAN_OPTIONS"))
            saved = v, had = true;
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    ~ChildWithoutLeakCheck()
    {
        if (had)
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }

private:
    std::string saved;
    bool had = false;
};

TEST(PluginEditor, TheHostsEditorModeSavesTheWholePanel)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    const std::string shot = data.folder.file("editor.png");
    std::string out;
    int status;
    {
        ChildWithoutLeakCheck child;
        status = runProgram({ZOX2_HOST_PATH, ZOX2_SO_PATH, "--editor", "--seconds", "1", "--screenshot", shot}, &out);
    }
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    EXPECT_EQ(w, 820);
    EXPECT_EQ(h, 440);

    // What the window showed is what the editor draws.
    auto e = makeEditorEngine();
    ASSERT_TRUE(e->gui()->open(nullptr));
    const auto drawn = offscreenPixels(e->gui());
    e->gui()->close();
    ASSERT_EQ(drawn.size(), (size_t)w * h);
    cairo_surface_flush(png);
    const unsigned char* bytes = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    size_t differ = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(bytes + y * stride)[x] & 0xFFFFFF;
            colours.insert(p);
            differ += p != drawn[(size_t)y * w + x];
        }
    cairo_surface_destroy(png);
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(colours.size(), 100u);
}

}  // namespace
