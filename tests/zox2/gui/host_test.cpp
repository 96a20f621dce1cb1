// zox2.so as a host sees it: the editor flag through the VST ABI, and
// zox2-host --editor opening the editor in an X11 window of its own and
// saving what the screen shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "desktopservices.h"
#include "editorrig.h"
#include "vsthost.h"
#include "virtualx.h"
#include "vstgui.h"
#include "wavebuffer.h"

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

TEST(PluginEditor, TheHostsEditorModeSavesTheWholePanel)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    const std::string shot = data.folder.file("editor.png");
    std::string out;
    // As long and as many idles as the panel below settles with: a loaded
    // machine (or the emulator 32-bit builds run under) gives fewer in the time.
    ASSERT_EQ(runEditorHost({ZOX2_SO_PATH, "--editor", "--seconds", "2", "--idles", "60", "--screenshot", shot}, &out),
              0)
        << out;
    EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    EXPECT_EQ(w, 820);
    EXPECT_EQ(h, 440);

    // What the window showed is what the editor draws once the opening light
    // show is over.
    auto e = makeEditorEngine();
    ASSERT_TRUE(e->gui()->open(nullptr));
    idleUntilSettled(e->gui());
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

TEST(PluginEditor, ClicksOnThePanelProgramAPatternTheHostPlays)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    // The sequencer's notes also go out as MIDI, which the host prints.
    data.folder.write("User.ini", "MidiOutput = 1\nMidiOutputChannel = 0\n");

    // Where the keys are, and what the same presses program through SwitchBoard.
    const std::pair<int, int> keys[] = {{714, 15}, {707, 7}, {707, 7}, {707, 7}, {707, 7}, {715, 14}};
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    // The host renders while the editor is open: the sixteen steps the run
    // key starts at 1.5 s are over before the session ends.
    std::vector<std::string> args = {ZOX2_SO_PATH, "--editor", "--seconds", "4.5", "--quiet"};
    for (const auto& k : keys) {
        const CRect r = reference->gui()->getControl(k.first)->getViewSize();
        args.push_back("--click");
        args.push_back(std::to_string((int)(r.left + r.getWidth() / 2)) + "," +
                       std::to_string((int)(r.top + r.getHeight() / 2)));
        reference->engine->SwitchBoard(k.second);
    }
    reference->gui()->close();
    const double step = 60.0 / reference->engine->getTempo() / 4;
    const std::string wav = data.folder.file("played.wav"), chunk = data.folder.file("played.chunk");
    for (const char* a : {"--out", wav.c_str(), "--save-chunk", chunk.c_str(), "--print-midi"})
        args.push_back(a);
    std::string out;
    ASSERT_EQ(runEditorHost(args, &out), 0) << out;

    // The host's chunk holds the pattern the clicks programmed.
    std::ifstream in(chunk, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    auto played = makeEditorEngine();
    ASSERT_GT(played->engine->setChunk(bytes.data(), (VstInt32)bytes.size()), 0);
    const Zuz303Pattern* got = played->engine->getPatternsPtr();
    const Zuz303Pattern* want = reference->engine->getPatternsPtr();
    EXPECT_EQ(got->getPatternFlags(), want->getPatternFlags());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got->FetchNote(i).pitch, want->FetchNote(i).pitch) << i;
        EXPECT_EQ(got->FetchNote(i).flags, want->FetchNote(i).flags) << i;
    }

    // The run key started the sequencer: the host hears four G steps, then
    // the C steps, one a sixteenth, and the voice sounds from the first.
    std::vector<int> keysPlayed;
    unsigned firstFrame = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        unsigned frame, status, key, velocity;
        if (std::sscanf(line.c_str(), "midi %u %x %u %u", &frame, &status, &key, &velocity) == 4 &&
            status == 0x90 && velocity > 0) {
            if (keysPlayed.empty())
                firstFrame = frame;
            keysPlayed.push_back((int)key);
        }
    }
    ASSERT_GE(keysPlayed.size(), 16u) << out;
    keysPlayed.resize(16);
    EXPECT_EQ(keysPlayed, (std::vector<int>{43, 43, 43, 43, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36}));
    WaveBuffer wave;
    ASSERT_TRUE(wave.load(wav.c_str()));
    EXPECT_GT(wave.maxabs((int)firstFrame, (int)(firstFrame + step * wave.getSampleRate())), 0.05f);
}

// A host renders while the editor is open, with its time information: in
// sync mode the editor shows the host's tempo, and a held key runs the
// sequencer, whose run light blinks on screen.
TEST(PluginEditor, TheOpenEditorShowsWhatTheHostPlays)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    data.folder.write("User.ini", "SyncMode = 1\n");
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    idleUntilSettled(reference->gui());
    const RunningLooks looks = runningLooks(reference->gui(), reference->engine.get(), 93);
    reference->gui()->close();
    expectEditorShowsWhatTheHostPlays({ZOX2_SO_PATH}, data.folder, looks, 93);
}

// The session's timeline goes on through the editor's modal loops: a click
// opens the pattern menu, the next picks "Import patterns", whose file panel
// (a stand-in zenity that nobody answers) is up when the screenshot is taken
// and when the session's time is over. The session ends then by itself, the
// panel ended with it, and writes its files.
TEST(PluginEditor, TheSessionGoesOnThroughAMenuAndADialogAndEndsWithTheDialogUp)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    idleUntilSettled(reference->gui());
    const auto drawn = offscreenPixels(reference->gui());
    Zuz303Gui* gui = reference->gui();
    const std::string shot = data.folder.file("dialog.png"), wav = data.folder.file("dialog.wav");
    // The light show is over before the first click (the editor does not
    // idle under a desktop dialog).
    const std::vector<std::string> args = {ZOX2_SO_PATH, "--editor", "--seconds", "8", "--quiet",
                                           "--click", clickOn(gui->getControl(105), 2.5),
                                           "--click", clickOnEntry(gui->getPatternMenu(), 21, 6, 4.0),
                                           "--screenshot", shot + "@6", "--out", wav};
    gui->close();
    const std::string bin = installStandInZenity(data.folder);
    std::string out;
    // A minute, far beyond the session's eight seconds: 124 means it waited
    // for the panel (or its child); -1, that something of the panel ran on.
    EXPECT_EQ(runEditorHostWithin(60, args, &out, bin), 0) << out;

    std::vector<std::string> running;
    const auto calls = standInZenityCalls(data.folder, &running);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("--file-selection"), std::string::npos) << calls[0];
    EXPECT_TRUE(running.empty()) << "the session left its dialog running";
    // Taken with the panel up: the menu is gone, its button up.
    int w = 0;
    const auto shown = pngPixels(shot, &w);
    EXPECT_EQ(w, 820);
    EXPECT_EQ(differingPixels(shown, drawn), 0u);
    WaveBuffer wave;
    ASSERT_TRUE(wave.load(wav.c_str()));
    EXPECT_NEAR(wave.getLength(), 8 * wave.getSampleRate(), 512);
}

}  // namespace
