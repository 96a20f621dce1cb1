// zox2au.so's own view as zox2-host --au --editor shows it: the bundle loaded
// by the host, the view opened through ZOX2AUViewEntry in the host's window
// and idled by its own timer, judged against the 32-bit editor's own drawing.
#include <gtest/gtest.h>

#include "variantgui.h"
#include "virtualx.h"
#include "vstgui.h"

namespace {

TEST(AudioUnitViewInTheHost, ShowsTheWholePanel)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    const std::string shot = g.data.folder.file("view.png");
    std::string out;
    // As long and as many idles as the panel below settles with; the view's
    // timer idles the editor on every second or third of them.
    ASSERT_EQ(runEditorHost({"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "2", "--idles", "120", "--screenshot",
                             shot},
                            &out),
              0)
        << out;
    EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

    int w = 0;
    const auto shown = pngPixels(shot, &w);
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const auto drawn = offscreenPixels(g.gui.get());
    g.gui->close();
    EXPECT_EQ(w, 820);
    EXPECT_EQ(differingPixels(shown, drawn), 0u);
    keepPicture(shown, w, 440, "ZOX2_EDITOR_SHOTS", "zox2au-host-view.png");
}

// The host renders while the view is open, answering the unit's tempo
// questions: in sync mode the view shows the host's tempo, and a held key
// runs the sequencer, whose run light blinks.
TEST(AudioUnitViewInTheHost, ShowsWhatTheHostPlays)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    // The unit reads "Config.ini" last.
    g.data.folder.write("Config.ini", "SyncMode = 1\n");
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const RunningLooks looks = runningLooks(g.gui.get(), g.engine.get(), 93);
    g.gui->close();
    expectEditorShowsWhatTheHostPlays({"--au", ZOX2AU_SO_PATH}, g.data.folder, looks, 93);
}

}  // namespace
