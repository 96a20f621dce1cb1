/*
 * Rig for the editor tests: it installs a temporary data folder holding the default skin and the
 * shipped Gui.ini, builds engines with their real editor, reads and compares what a frame draws,
 * and runs zox2-host as a child with a scripted "zenity" on PATH. InstalledData routes desktop
 * alerts and dialogs to its ScriptedDesktop for as long as it lives. runningLooks captures
 * reference pixels from an offscreen editor, which expectEditorShowsWhatTheHostPlays then looks
 * for in screenshots the host takes. The host runners change ASAN_OPTIONS and PATH for the whole
 * process and put them back once the child has been reaped.
 */
#include "editorrig.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "coffscreenplatformframe.h"
#include "cx11platformframe.h"
#include "mycontrols.h"
#include "pngfiles.h"
#include "vstgui.h"

extern char** environ;

namespace fs = std::filesystem;

InstalledData::InstalledData()
{
    // The scripted desktop is installed before any file is copied, so anything raised while the
    // folder is filled already goes to it.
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
    // Uninstalled here, while `desktop` still exists, so nothing can reach that member after it is
    // destroyed.
    DesktopServices::install(nullptr);
}

std::string InstalledData::defaultSkinText() const
{
    return folder.read("BeautifulScreen2.skn");
}

void chooseSkinThatIncludesItself(const InstalledData& data)
{
    // The first line gives the 300 x 200 window; each of the twelve INCLUDE lines names this same
    // file, so every level of a full expansion holds twelve more copies and the expansion never
    // ends.
    std::string text = "BACKGROUND \"BeautifulScreen2/background.png\", 0, 0, 300, 200\n";
    for (int i = 0; i < 12; ++i)
        text += "INCLUDE \"Endless.skn\"\n";
    data.folder.write("Endless.skn", text);
    data.folder.write("Gui.ini", "Skin = \"Endless\"\n");
}

void chooseSkinWithAPictureTooLarge(const InstalledData& data)
{
    // An 8192 x 8192 black picture; the three SPLASH lines name the same file by other spellings,
    // so one picture is asked for four times.
    data.folder.write("huge/x.png", blackPng(8192, 8192));
    std::string text = "BACKGROUND \"huge/x.png\", 0, 0, 300, 200\n";
    for (const char* spelling : {"./huge/x.png", "././huge/x.png", "huge//x.png"})
        text += std::string("SPLASH \"") + spelling + "\", 0, 0, 300, 200\n";
    data.folder.write("Huge.skn", text);
    data.folder.write("Gui.ini", "Skin = \"Huge\"\n");
}

// Each entry pairs a description for test output with the function that sets the skin up and the
// skin name that Gui.ini then gives.
const UnreadableSkin kUnreadableSkins[2] = {
    {"a skin including itself without end", chooseSkinThatIncludesItself, "Endless"},
    {"a skin with a picture too large", chooseSkinWithAPictureTooLarge, "Huge"},
};

void InstalledData::copyDefaultSkin(const std::string& name) const
{
    // Only the text is copied; the bitmap paths inside it stay the same, so both names draw from
    // one set of files.
    folder.write(name + ".skn", defaultSkinText());
}

std::unique_ptr<EditorEngine> makeEditorEngine()
{
    auto e = std::make_unique<EditorEngine>();
    // The engine is built against this EditorEngine's own host; because `host` is declared before
    // `engine`, the engine is destroyed first.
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
    // Empty when the platform frame is not the offscreen kind, so there is no bitmap to read.
    if (!platform)
        return out;
    // The whole frame is marked dirty and redrawn first, so the bitmap holds a complete picture
    // rather than only the last changed areas.
    frame->invalid();
    frame->updateDirtyRegion();
    const int w = (int)frame->getWidth(), h = (int)frame->getHeight();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            CColor c = platform->getBitmap()->getPixel(x, y);
            // Alpha is dropped; red 0x12, green 0x34, blue 0x56 packs to 0x123456.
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
    // RGB24 keeps each pixel as a native 32-bit word with the top byte unused, so 0xRRGGBB values
    // go in as they are; rows are addressed by stride, which can exceed w * 4.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            reinterpret_cast<uint32_t*>(d + y * stride)[x] = pixels[(size_t)y * w + x];
    // Tells cairo the pixel data was written directly, before it encodes the PNG.
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (std::string(folder) + "/" + name).c_str());
    cairo_surface_destroy(s);
}

std::vector<uint32_t> pngPixels(const std::string& path, int* width)
{
    std::vector<uint32_t> out;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // A failed load yields a surface in an error status, never a pixel buffer, so nothing is read
    // then; the surface is destroyed on either path.
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        const unsigned char* bytes = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(reinterpret_cast<const uint32_t*>(bytes + y * stride)[x] & 0xFFFFFF);
        if (width)
            *width = w;
    }
    cairo_surface_destroy(png);
    return out;
}

std::vector<uint32_t> pixelsIn(const std::vector<uint32_t>& pixels, int w, const CRect& r)
{
    std::vector<uint32_t> out;
    if (w <= 0)
        return out;
    // The height follows from the pixel count, and r is clipped to the picture: with w = 300 and
    // 60000 pixels, h = 200, and a rect spanning x 290 to 310 yields 10 columns a row.
    const int h = (int)(pixels.size() / (size_t)w);
    for (int y = std::max(0, (int)r.top); y < std::min(h, (int)r.bottom); ++y)
        for (int x = std::max(0, (int)r.left); x < std::min(w, (int)r.right); ++x)
            out.push_back(pixels[(size_t)y * w + x]);
    return out;
}

RunningLooks runningLooks(Zuz303Gui* gui, Zuz303* engine, double bpm)
{
    RunningLooks looks;
    CControl* tempo = gui->getControl(108);
    CControl* light = gui->getControl(413);
    // Without either control the looks stay empty, which expectEditorShowsWhatTheHostPlays rejects
    // by asserting on them.
    if (!tempo || !light)
        return looks;
    looks.tempoRect = tempo->getViewSize();
    looks.lightRect = light->getViewSize();
    const int w = (int)gui->getFrame()->getWidth();
    engine->setTempo((float)bpm);
    // The tempo is set and the editor updated before any capture, so the tempo display already
    // shows bpm.
    gui->UpdateGUI();
    const float was = light->getValue();
    // The light is drawn lit, then dark, and its area kept each time; the tempo area is taken on
    // both passes and the second capture is the one kept. The light's earlier value is restored
    // afterwards.
    for (const float v : {1.f, 0.f}) {
        light->setValue(v);
        const auto all = offscreenPixels(gui);
        (v > 0 ? looks.lit : looks.dark) = pixelsIn(all, w, looks.lightRect);
        looks.tempo = pixelsIn(all, w, looks.tempoRect);
    }
    light->setValue(was);
    return looks;
}

void expectEditorShowsWhatTheHostPlays(const std::vector<std::string>& plugin, const TempDataFolder& folder,
                                       const RunningLooks& looks, double bpm)
{
    ASSERT_FALSE(looks.tempo.empty());
    ASSERT_NE(looks.lit, looks.dark);
    std::vector<std::string> args = plugin, shots;
    for (const char* a : {"--editor", "--note", "0:0:60", "--seconds", "3.2", "--quiet", "--tempo"})
        args.push_back(a);
    args.push_back(std::to_string(bpm));
    for (int i = 0; i < 16; ++i) {
        char when[32];
        std::snprintf(when, sizeof when, "@%.1f", 1.5 + 0.1 * i);
        shots.push_back(folder.file("shot" + std::to_string(i) + ".png"));
        args.push_back("--screenshot");
        args.push_back(shots.back() + when);
    }
    std::string out;
    ASSERT_EQ(runEditorHost(args, &out), 0) << out;

    int tempoShown = 0, lit = 0, dark = 0;
    for (const std::string& path : shots) {
        int w = 0;
        const auto shot = pngPixels(path, &w);
        ASSERT_FALSE(shot.empty()) << path;
        // Every shot must match the captured tempo area exactly; the light must match the lit or
        // the dark capture, and both must turn up at least once, so the light was seen blinking.
        tempoShown += pixelsIn(shot, w, looks.tempoRect) == looks.tempo;
        const auto light = pixelsIn(shot, w, looks.lightRect);
        lit += light == looks.lit;
        dark += light == looks.dark;
    }
    EXPECT_EQ(tempoShown, 16);
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, 0);
    EXPECT_EQ(lit + dark, 16);
}

int runEditorHost(const std::vector<std::string>& arguments, std::string* out)
{
    std::string saved;
    const char* before = std::getenv("ASAN_OPTIONS");
    if (before)
        saved = before;
    // The child inherits this environment, so its leak check is off; the earlier value, or its
    // absence, is put back afterwards.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const int status = runProgram(hostArguments(arguments), out);
    if (before)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    return status;
}

namespace {
// How long the output of a program that has ended may stay open: only what
// it started and left running keeps it open longer.
constexpr int kOutputCloseSeconds = 5;

// Runs argv (searched along PATH, no shell) with its standard output into
// *out; its exit status. Should its output stay open once it has ended,
// the run fails (-1, noted in *out) instead of waiting for what holds it.
int runLeavingNothing(const std::vector<std::string>& argv, std::string* out)
{
    using Clock = std::chrono::steady_clock;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the dup2 onto standard
    // output, which has that flag cleared.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (err != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    int status = 0;
    bool ended = false, open = true;
    Clock::time_point closeBy;
    while (open) {
        // The child is reaped without blocking; from then on its output has five seconds to close.
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            closeBy = Clock::now() + std::chrono::seconds(kOutputCloseSeconds);
        }
        if (ended && Clock::now() > closeBy)
            break;
        pollfd p = {pipeFds[0], POLLIN, 0};
        // Polls in 50 ms slices so the exit and the deadline are checked again even when no output
        // arrives.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n > 0)
            out->append(buf, (size_t)n);
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(pipeFds[0]);
    // Still open means the deadline ran out: some process the child left behind holds its standard
    // output.
    if (open) {
        *out += "\n[" + argv[0] + " has ended, yet what it started holds its output open]\n";
        return -1;
    }
    // When the pipe closed before the child was reaped, this blocks for its exit, retrying after
    // EINTR.
    while (!ended && waitpid(pid, &status, 0) != pid)
        if (errno != EINTR)
            return -1;
    // An exit by signal yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

int runEditorHostWithin(int limitSeconds, const std::vector<std::string>& arguments, std::string* out,
                        const std::string& programsFirst)
{
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    if (!programsFirst.empty())
        setenv("PATH", (programsFirst + ":" + saved).c_str(), 1);
    // timeout(1) comes first, then the host's own command line from hostArguments with no
    // arguments, then the caller's arguments.
    std::vector<std::string> timed = {"timeout", std::to_string(limitSeconds)};
    const std::vector<std::string> host = hostArguments({});
    timed.insert(timed.end(), host.begin(), host.end());
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    const char* asanBefore = std::getenv("ASAN_OPTIONS");
    const std::string asanSaved = asanBefore ? asanBefore : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const int status = runLeavingNothing(timed, out);
    if (asanBefore)
        setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    if (before)
        setenv("PATH", saved.c_str(), 1);
    else
        unsetenv("PATH");
    return status;
}

namespace {

// A "zenity" in the folder's "bin/" (returned) that notes its call, then runs
// what follows.
std::string installZenityScript(const TempDataFolder& folder, const std::string& then)
{
    const fs::path bin = fs::path(folder.path()) / "bin";
    fs::create_directories(bin);
    const std::string script = (bin / "zenity").string();
    // The script appends "$$ $*", its shell's process id and its arguments, to zenity.log, then
    // runs `then`; owner_all makes it executable.
    std::ofstream(script) << "#!/bin/sh\necho \"$$ $*\" >> '" << folder.file("zenity.log") << "'\n" << then;
    fs::permissions(script, fs::perms::owner_all);
    return bin.string();
}

}  // namespace

std::string installStandInZenity(const TempDataFolder& folder)
{
    // The dialog just sleeps for 300 seconds and never answers unless it is killed.
    return installZenityScript(folder, "sleep 300\n");
}

std::string installAnsweringZenity(const TempDataFolder& folder)
{
    const std::string answer = folder.file("zenity.answer");
    // Checks every 0.1 s, up to 600 times (about a minute), for the answer file; it prints the
    // file and exits 0, or exits 1 when none came.
    return installZenityScript(folder, "i=0\nwhile [ ! -e '" + answer + "' ] && [ $i -lt 600 ]; do\n"
                                       "  sleep 0.1; i=$((i + 1))\ndone\n"
                                       "[ -e '" + answer + "' ] || exit 1\ncat '" + answer + "'\n");
}

void answerStandInZenity(const TempDataFolder& folder, const std::string& line)
{
    // Whole when the stand-in sees it.
    folder.write("zenity.answer.tmp", line + "\n");
    // The line is written under another name and then renamed, so the script sees either no answer
    // file or the whole line.
    std::rename(folder.file("zenity.answer.tmp").c_str(), folder.file("zenity.answer").c_str());
}

std::vector<std::string> standInZenityCalls(const TempDataFolder& folder, std::vector<std::string>* running)
{
    std::vector<std::string> lines;
    std::istringstream in(folder.exists("zenity.log") ? folder.read("zenity.log") : "");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        // Each dialog runs in a process group of its own, its child with it.
        const pid_t pid = (pid_t)std::atoi(line.c_str());
        if (pid > 0 && !groupEndsWithin(pid, 2000)) {
            ::kill(-pid, SIGKILL);
            if (running)
                running->push_back(line);
        }
    }
    return lines;
}

std::string clickOn(const CControl* control, double s)
{
    const CRect r = control->getViewSize();
    return std::to_string((int)(r.left + r.getWidth() / 2)) + "," + std::to_string((int)(r.top + r.getHeight() / 2)) +
           "@" + std::to_string(s);
}

std::string clickOnEntry(const CMyOptionMenu* menu, int i, int separators, double s)
{
    // The popup opens below the menu's view, at its left edge.
    const CRect r = menu->getViewSize();
    const int item = CX11PlatformFrame::kPopupItemHeight;
    // Entries above entry i are i - separators items plus the separators, then half an item
    // reaches its middle: with i = 3 and one separator, y = bottom + border + 2 items + one
    // separator + half an item.
    const int y = (int)r.bottom + CX11PlatformFrame::kPopupBorder + (i - separators) * item +
                  separators * CX11PlatformFrame::kPopupSeparatorHeight + item / 2;
    return std::to_string((int)r.left + 20) + "," + std::to_string(y) + "@" + std::to_string(s);
}

void choosePatternEntry(Zuz303Gui* gui, int position)
{
    // The entry is set and the handler called directly, the way the control dispatch does, without
    // any popup opening.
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
