// What the older toolkit adds: the display box, bitmaps loaded from a path
// after they were made, and presses that poll the pointer until the release.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guitest.h"
#include "modalpass.h"
#include "testsupport.h"

extern char** environ;

namespace {

const CColor kRed(255, 0, 0, 255);

// A PNG written by Pillow: 3 x 2, all (16, 32, 48) but (2, 1) = (200, 10, 20).
bool writeWithPillow(const std::string& path) {
    const char* script =
        "import sys\nfrom PIL import Image\n"
        "im = Image.new('RGBA', (3, 2), (16, 32, 48, 255))\nim.putpixel((2, 1), (200, 10, 20, 255))\n"
        "im.save(sys.argv[1])\n";
    // Debian's python3 first: it is the one that has the package.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::vector<std::string> args = {python, "-c", script, path};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawnp(&pid, python, nullptr, nullptr, argv.data(), environ) != 0) continue;
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    }
    return false;
}

// Records the pointer as its polling press sees it.
class Tracker : public CView {
public:
    explicit Tracker(const CRect& r) : CView(r) {}
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons) override {
        gotContext = context != nullptr;
        pressedAt = where;
        pressButtons = buttons;
        while (buttons & kLButton) {
            buttons = pollPointer(where);
            seen.push_back(where);
        }
    }
    bool gotContext = false;
    CPoint pressedAt;
    int32_t pressButtons = 0;
    std::vector<CPoint> seen;
};

}  // namespace

TEST(DisplayBox, RedFrameOverTheBitmapOnlyWhileSet) {
    TestFrame window(100, 100);
    CBitmap* strip = makeStrip(20, 20, 2, imageColour);
    auto* kick = new CKickButton(CRect(10, 10, 30, 30), nullptr, 1, 20, strip);
    auto* onoff = new COnOffButton(CRect(40, 10, 60, 30), nullptr, 2, strip);
    auto* movie = new CMovieBitmap(CRect(70, 10, 90, 30), nullptr, 3, 2, 20, strip);
    strip->forget();
    CControl* controls[] = {kick, onoff, movie};
    for (CControl* c : controls) window->addView(c);
    window.redraw();
    for (CControl* c : controls) {
        const CRect r = c->getViewSize();
        SCOPED_TRACE(c->getTag());
        EXPECT_FALSE(c->getDisplayBox());
        EXPECT_TRUE(sameColour(window.pixel(int(r.left), int(r.top) + 5), imageColour(0)));
        c->setDisplayBox(true);
        EXPECT_TRUE(c->isDirty());
        // Every edge pixel red, the inside still the bitmap.
        for (int x = int(r.left); x < int(r.right); x++) {
            EXPECT_TRUE(sameColour(window.pixel(x, int(r.top)), kRed)) << x;
            EXPECT_TRUE(sameColour(window.pixel(x, int(r.bottom) - 1), kRed)) << x;
        }
        for (int y = int(r.top); y < int(r.bottom); y++) {
            EXPECT_TRUE(sameColour(window.pixel(int(r.left), y), kRed)) << y;
            EXPECT_TRUE(sameColour(window.pixel(int(r.right) - 1, y), kRed)) << y;
        }
        EXPECT_TRUE(sameColour(window.pixel(int(r.left) + 1, int(r.top) + 1), imageColour(0)));
        EXPECT_FALSE(c->isDirty());
        c->setDisplayBox(true);
        EXPECT_FALSE(c->isDirty()) << "the same flag again changes nothing";
        c->setDisplayBox(false);
        window.redraw();
        EXPECT_TRUE(sameColour(window.pixel(int(r.left), int(r.top)), imageColour(0)));
    }
}

TEST(CBitmapEx, LoadsAFileWrittenByAnotherTool) {
    TempDataFolder tmp;
    const std::string png = tmp.file("Knob.PNG");
    if (!writeWithPillow(png)) GTEST_SKIP() << "no python3 with Pillow";
    CBitmapEx bitmap;
    EXPECT_FALSE(bitmap.isLoaded());
    ASSERT_TRUE(bitmap.loadFromFile(png.c_str()));
    EXPECT_EQ(bitmap.getWidth(), 3);
    EXPECT_EQ(bitmap.getHeight(), 2);
    EXPECT_EQ(bitmap.getPixel(0, 0), CColor(16, 32, 48, 255));
    EXPECT_EQ(bitmap.getPixel(2, 1), CColor(200, 10, 20, 255));

    // What cannot be read keeps the image there is.
    tmp.write("junk.png", "not an image");
    tmp.write("picture.bmp", "BM");
    for (std::string bad : {tmp.file("junk.png"), tmp.file("picture.bmp"), tmp.file("missing.png"), std::string()}) {
        EXPECT_FALSE(bitmap.loadFromFile(bad.c_str())) << bad;
        EXPECT_EQ(bitmap.getWidth(), 3) << bad;
    }
    EXPECT_FALSE(bitmap.loadFromFile(nullptr));

    // The same from the file's bytes: the path only names it.
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CBitmapEx fromBytes;
    EXPECT_FALSE(fromBytes.loadFromData(bytes.data(), bytes.size(), tmp.file("named.bmp").c_str()));
    EXPECT_FALSE(fromBytes.loadFromData("junk", 4, tmp.file("named.png").c_str()));
    EXPECT_FALSE(fromBytes.isLoaded());
    ASSERT_TRUE(fromBytes.loadFromData(bytes.data(), bytes.size(), tmp.file("named.png").c_str()));
    EXPECT_EQ(fromBytes.getPath(), tmp.file("named.png"));
    EXPECT_EQ(fromBytes.getPixel(2, 1), CColor(200, 10, 20, 255));
    EXPECT_FALSE(fromBytes.loadFromData(bytes.data(), bytes.size() / 2, tmp.file("named.png").c_str()));
    EXPECT_EQ(fromBytes.getWidth(), 3);
    EXPECT_TRUE(bitmap.isTypeOf("CBitmapEx"));
    EXPECT_TRUE(bitmap.isTypeOf("CBitmap"));
}

TEST(PollingFrame, PressGoesToTheTopmostViewWhichReadsThePointerInItsOwnCoordinates) {
    TestFrame window(200, 200);
    auto* box = new CViewContainer(CRect(50, 50, 150, 150));
    auto* below = new Tracker(CRect(10, 10, 40, 40));
    auto* tracker = new Tracker(CRect(10, 10, 40, 40));
    box->addView(below);
    box->addView(tracker);
    window->addView(box);
    CScriptedPointer track;
    window->setPollingMouse(true);
    window->setPointerSource(&track);
    track.add(CPoint(80, 70), kLButton);
    track.add(CPoint(90, 75), kLButton | kShift);
    window.down(70, 65, kLButton);
    EXPECT_TRUE(tracker->gotContext);
    EXPECT_EQ(tracker->pressedAt, CPoint(20, 15)) << "in the container's coordinates";
    EXPECT_EQ(tracker->pressButtons, kLButton);
    EXPECT_EQ(tracker->seen, (std::vector<CPoint>{CPoint(30, 20), CPoint(40, 25), CPoint(40, 25)}))
        << "the track, then its last place once it ends";
    EXPECT_TRUE(below->seen.empty());
    // Moves and releases between presses reach no view.
    EXPECT_EQ(window.move(75, 65), kMouseEventHandled);
    EXPECT_EQ(window.up(75, 65), kMouseEventHandled);
    EXPECT_EQ(tracker->seen.size(), 3u);

    // Without a pointer the press ends at once.
    window->setPointerSource(nullptr);
    tracker->seen.clear();
    window.down(70, 65, kLButton);
    EXPECT_EQ(tracker->seen.size(), 1u);
}

// Views with only mouse events in a polling frame: the press, the moves the
// pointer makes with the button held and the release reach their events.
TEST(PollingFrame, ViewsWithoutAPollingFormGetTheirEventsFromThePointer) {
    TestFrame window(200, 200);
    CBitmap* strip = makeStrip(20, 20, 2, imageColour);
    auto* onoff = new COnOffButton(CRect(10, 10, 30, 30), nullptr, 1, strip);
    auto* rocker = new CRockerSwitch(CRect(40, 10, 100, 30), nullptr, 2, 20, strip);
    strip->forget();
    window->addView(onoff);
    window->addView(rocker);
    CScriptedPointer track;
    window->setPollingMouse(true);
    window->setPointerSource(&track);

    window.down(20, 20, kLButton);
    EXPECT_EQ(onoff->getValue(), 1.f);
    window.down(20, 20, kLButton);
    EXPECT_EQ(onoff->getValue(), 0.f) << "one toggle a press";
    window.down(20, 20, kRButton);
    EXPECT_EQ(onoff->getValue(), 0.f) << "not its button";

    // The rocker leans while held toward the side the pointer is on, and
    // springs back at the release.
    RecordingListener ears;
    rocker->setListener(&ears);
    track.addLine(CPoint(45, 20), CPoint(95, 20), 5, kLButton);
    window.down(45, 20, kLButton);
    EXPECT_EQ(rocker->getValue(), 0.f);
    ASSERT_GE(ears.heard.size(), 3u);
    EXPECT_EQ(ears.heard.front().value, -1.f);
    bool leanedRight = false;
    for (const Heard& h : ears.heard) leanedRight |= h.value == 1.f;
    EXPECT_TRUE(leanedRight);
    EXPECT_FALSE(rocker->isEditing());
    EXPECT_TRUE(track.finished());
}

// A polling press holds the thread until the release: the host's pass runs
// on each of its idles, seeing the press as it stands, and once the host asks
// the loops to end the pointer reads as let go, though the button is still
// held. A press that starts after the ask ends at its first pass.
TEST(PollingFrame, AHeldPressRunsTheHostsPassUntilTheHostEndsIt) {
    TestFrame window(100, 100);
    CBitmap* strip = makeStrip(20, 20, 2, imageColour);
    auto* kick = new CKickButton(CRect(10, 10, 30, 30), nullptr, 1, 20, strip);
    strip->forget();
    RecordingListener ears;
    kick->setListener(&ears);
    window->addView(kick);
    CScriptedPointer track;
    window->setPollingMouse(true);
    window->setPointerSource(&track);

    struct Host {
        CKickButton* kick;
        int endAt;
        std::vector<float> seen;  // the key as each pass finds it
    };
    auto pass = [](void* data) {
        auto* h = static_cast<Host*>(data);
        h->seen.push_back(h->kick->getValue());
        return int(h->seen.size()) >= h->endAt;
    };
    const struct {
        int endAt, held;
        size_t passes;
        bool trackLeft;
    } cases[] = {
        {100, 6, 6, false},  // the release ends it: one pass an idle
        {3, 40, 3, true},    // the host ends it while held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endAt);
        Host host{kick, c.endAt, {}};
        modal::addHostPass(pass, &host);
        for (int i = 0; i < c.held; ++i) track.add(CPoint(20, 20), kLButton);
        ears.heard.clear();
        window.down(20, 20, kLButton);
        EXPECT_EQ(host.seen, std::vector<float>(c.passes, 1.f));
        EXPECT_EQ(ears.values(1), (std::vector<float>{1.f, 0.f})) << "one press, one release";
        EXPECT_EQ(kick->getValue(), 0.f);
        EXPECT_EQ(!track.finished(), c.trackLeft);
        if (c.trackLeft) {
            // The host asked before this press: it ends at its first pass.
            const size_t before = track.getReads();
            window.down(20, 20, kLButton);
            EXPECT_EQ(ears.values(1), (std::vector<float>{1.f, 0.f, 1.f, 0.f}));
            EXPECT_LE(size_t(track.getReads()) - before, 2u);
        }
        modal::removeHostPass(pass, &host);
        CPoint where;
        int32_t buttons = 0;
        while (!track.finished()) track.readPointer(where, buttons);
    }
}
