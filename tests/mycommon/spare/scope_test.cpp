// The oscilloscope view: its built-in items, the capture-file reader, the
// load button through the file panel, the knobs' drag and wheel, channel
// stepping, the trace's bounds and the idle redraw.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "sparerig.h"
#include "sparescope.h"
#include "testsupport.h"

namespace {

// A scope as large as its item row needs, at (10, 20).
struct ScopeRig : SpareRig<CMyScope> {
    explicit ScopeRig(CRect r = CRect(10, 20, 810, 270))
        : SpareRig<CMyScope>(new CMyScope(r, nullptr, 0, nullptr), 820, 280), scope(control) {}
    // The centre of an item's square in the frame.
    CPoint centre(const char* name) const {
        const CMyScope::Item& item = scope->getItem(scope->findItem(name));
        return CPoint(scope->getViewSize().left + item.rect.left + 16, scope->getViewSize().top + item.rect.top + 16);
    }
    void click(const char* name) {
        CPoint p = centre(name);
        window.down(p.x, p.y);
        window.up(p.x, p.y);
    }
    float value(const char* name) const { return scope->getItem(scope->findItem(name)).value; }

    CMyScope* scope;
};

std::string writeFile(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

// A capture: 192 header bytes, then the pairs.
std::vector<uint8_t> capture(const std::vector<std::pair<uint8_t, uint8_t>>& pairs, size_t header = 192) {
    std::vector<uint8_t> bytes(header, 0xAA);
    for (auto& p : pairs) {
        bytes.push_back(p.first);
        bytes.push_back(p.second);
    }
    return bytes;
}

}  // namespace

TEST(CMyScope, BuiltInItemsInTheirRow) {
    struct Case {
        const char* name;
        int32_t x, type;
        uint8_t grey;
        float value;
    };
    const Case cases[] = {
        {"Ref H.Pos", 0, CMyScope::kKnob, 127, 0},         {"Ref H.Scale", 64, CMyScope::kKnob, 127, 0.5f},
        {"Ref V.Pos", 128, CMyScope::kKnob, 127, 0.5f},    {"Ref V.Scale", 192, CMyScope::kKnob, 127, 0.5f},
        {"H.Pos", 320, CMyScope::kKnob, 255, 0},           {"H.Scale", 384, CMyScope::kKnob, 255, 0.5f},
        {"V.Pos", 448, CMyScope::kKnob, 255, 0.5f},        {"V.Scale", 512, CMyScope::kKnob, 255, 0.5f},
        {"Load Ref", 640, CMyScope::kLoadButton, 127, 0}, {"<", 704, CMyScope::kPreviousChannel, 127, 0},
        {">", 736, CMyScope::kNextChannel, 127, 0},
    };
    CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    ASSERT_EQ(scope.getItemCount(), 11);
    for (int32_t i = 0; i < 11; i++) {
        const Case& c = cases[i];
        const CMyScope::Item& item = scope.getItem(i);
        EXPECT_STREQ(item.name, c.name);
        EXPECT_EQ(item.rect, CRect(8 + c.x, 200, 8 + c.x + 32, 232)) << c.name;
        EXPECT_EQ(item.type, c.type) << c.name;
        EXPECT_TRUE(sameColour(item.colour, CColor(c.grey, c.grey, c.grey, 255))) << c.name;
        EXPECT_FLOAT_EQ(item.value, c.value) << c.name;
    }
    EXPECT_EQ(scope.getChannel(), 0);
    EXPECT_EQ(scope.getSelectedItem(), -1);
    EXPECT_TRUE(scope.wantsIdle());
    EXPECT_FLOAT_EQ(scope.getWheelInc(), 0.1f);
    EXPECT_TRUE(scope.isTypeOf("CMyScope"));
    EXPECT_TRUE(scope.isTypeOf("CControl"));
}

TEST(CMyScope, ItemListStopsAtSixtyFour) {
    CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    for (int32_t i = 11; i < CMyScope::kMaxItems; i++)
        EXPECT_TRUE(scope.addKnob(CRect(0, 0, 32, 32), kWhiteCColor, "extra", CMyScope::kKnob, 2.f));
    EXPECT_FALSE(scope.addKnob(CRect(0, 0, 32, 32), kWhiteCColor, "one too many", CMyScope::kKnob, 0));
    EXPECT_EQ(scope.getItemCount(), CMyScope::kMaxItems);
    EXPECT_FLOAT_EQ(scope.getItem(63).value, 1.f);
    // A name longer than the field is cut.
    CMyScope other(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    other.addKnob(CRect(), kWhiteCColor, std::string(100, 'n').c_str(), CMyScope::kKnob, 0);
    EXPECT_EQ(std::string(other.getItem(11).name), std::string(63, 'n'));
}

TEST(CMyScope, ReferenceFilesReadTheirPairsAfterTheHeader) {
    std::string folder = makeTempDir("scope");
    using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;
    Pairs full(CMyScope::kValues, {51, 204});
    full.back() = {255, 0};
    // A capture longer than the reference: 20,000 pairs, 40,192 bytes.
    Pairs longer(20000, {102, 153});
    longer[CMyScope::kValues - 1] = {255, 0};
    longer[CMyScope::kValues] = {0, 255};
    const float kept = 128 / 255.f;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        float a0, b0, a1, aLast, bLast;
    };
    const Case cases[] = {
        // The values past the pairs read stay as they were.
        {"one pair", capture({{255, 51}}), 1.f, 0.2f, kept, kept, kept},
        {"a full reference", capture(full), 0.2f, 0.8f, 0.2f, 1.f, 0.f},
        {"the first 16,384 pairs of a longer one", capture(longer), 0.4f, 0.6f, 0.4f, 1.f, 0.f},
        {"a lone last byte is no pair", capture({{1, 2}}, 193), 0xAA / 255.f, 1 / 255.f, kept, kept, kept},
        {"header only", capture({}), kept, kept, kept, kept, kept},
        {"shorter than the header", std::vector<uint8_t>(100, 1), kept, kept, kept, kept, kept},
        {"empty", {}, kept, kept, kept, kept, kept},
    };
    std::string before = writeFile(folder, "before.sav", capture(Pairs(CMyScope::kValues, {128, 128})));
    ASSERT_EQ(capture(longer).size(), 40192u);
    for (const Case& c : cases) {
        CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
        ASSERT_EQ(scope.loadReference(before.c_str()), 1);
        std::string path = writeFile(folder, "test.sav", c.bytes);
        EXPECT_EQ(scope.loadReference(path.c_str()), 1) << c.name;
        EXPECT_TRUE(scope.isReferenceLoaded()) << c.name;
        EXPECT_FLOAT_EQ(scope.getReferenceA(0), c.a0) << c.name;
        EXPECT_FLOAT_EQ(scope.getReferenceB(0), c.b0) << c.name;
        EXPECT_FLOAT_EQ(scope.getReferenceA(1), c.a1) << c.name;
        EXPECT_FLOAT_EQ(scope.getReferenceA(CMyScope::kValues - 1), c.aLast) << c.name;
        EXPECT_FLOAT_EQ(scope.getReferenceB(CMyScope::kValues - 1), c.bLast) << c.name;
    }
    // A file shorter than the header marks the reference loaded and changes
    // no value; a file that does not open loads nothing.
    CMyScope fresh(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    EXPECT_EQ(fresh.loadReference((folder + "/missing.sav").c_str()), 0);
    EXPECT_EQ(fresh.loadReference(folder.c_str()), 0);
    EXPECT_FALSE(fresh.isReferenceLoaded());
    std::string shortFile = writeFile(folder, "short.sav", std::vector<uint8_t>(50, 9));
    EXPECT_EQ(fresh.loadReference(shortFile.c_str()), 1);
    EXPECT_TRUE(fresh.isReferenceLoaded());
    EXPECT_FLOAT_EQ(fresh.getReferenceA(0), 0.f);
    EXPECT_FLOAT_EQ(fresh.getReferenceB(0), 0.f);
    // Values are copied up to the scope's length.
    std::vector<float> many(CMyScope::kValues + 10, 0.25f);
    fresh.setValues(many.data(), int32_t(many.size()));
    EXPECT_FLOAT_EQ(fresh.getValueAt(CMyScope::kValues - 1), 0.25f);
    fresh.setValues(nullptr, 5);
    fresh.setValues(many.data(), -3);
}

TEST(CMyScope, LoadButtonOpensThePanelForCaptures) {
    std::string folder = makeTempDir("scope");
    std::string path = writeFile(folder, "take.sav", capture({{255, 0}, {0, 255}}));
    static std::vector<std::string> extensions;
    static std::string answer;
    extensions.clear();
    answer = path;
    CNewFileSelector::setRunner([](CNewFileSelector* s, std::vector<std::string>& result) {
        extensions = s->getFileExtensions();
        result = {answer};
        return true;
    });
    ScopeRig rig;
    rig.click("Load Ref");
    CNewFileSelector::setRunner(nullptr);
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_NE(extensions[0].find("sav"), std::string::npos);
    EXPECT_TRUE(rig.scope->isReferenceLoaded());
    EXPECT_FLOAT_EQ(rig.scope->getReferenceA(0), 1.f);
    EXPECT_FLOAT_EQ(rig.scope->getReferenceB(1), 1.f);
    EXPECT_FLOAT_EQ(rig.value("Load Ref"), 0.f);
    EXPECT_EQ(rig.editor.texts(), ScopeRig::oneGesture());

    // A cancelled panel loads nothing.
    ScopeRig other;
    CNewFileSelector::queueScriptedResult({});
    other.click("Load Ref");
    EXPECT_FALSE(other.scope->isReferenceLoaded());
    // The button lights while held.
    CPoint p = other.centre("Load Ref");
    other.window.down(p.x, p.y);
    EXPECT_FLOAT_EQ(other.value("Load Ref"), 1.f);
    CNewFileSelector::queueScriptedResult({});
    other.window.up(p.x, p.y);
    EXPECT_FLOAT_EQ(other.value("Load Ref"), 0.f);
}

TEST(CMyScope, ChannelButtonsWrapAround) {
    ScopeRig rig;
    rig.click("<");
    EXPECT_EQ(rig.scope->getChannel(), 15);
    rig.click(">");
    EXPECT_EQ(rig.scope->getChannel(), 0);
    for (int i = 0; i < 15; i++) rig.click(">");
    EXPECT_EQ(rig.scope->getChannel(), 15);
    rig.click(">");
    EXPECT_EQ(rig.scope->getChannel(), 0);
    EXPECT_FLOAT_EQ(rig.value(">"), 0.f);
    EXPECT_TRUE(rig.editor.balanced());
    // A press beside every item selects none and changes nothing.
    rig.window.down(400, 60);
    EXPECT_EQ(rig.scope->getSelectedItem(), -1);
    rig.window.up(400, 60);
    EXPECT_EQ(rig.scope->getChannel(), 0);
    // The right button does nothing.
    CPoint p = rig.centre(">");
    EXPECT_EQ(rig.window.down(p.x, p.y, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(rig.scope->getChannel(), 0);
}

TEST(CMyScope, KnobDragAndWheel) {
    struct Case {
        const char* name;
        const char* knob;
        int32_t mods;
        CCoord dy;
        float expect;
    };
    const Case cases[] = {
        {"V.Scale up 100", "V.Scale", 0, -100, 1.f},
        {"V.Scale up 100 with Shift", "V.Scale", kShift, -100, 0.55f},
        {"H.Pos down 100 stays at 0", "H.Pos", 0, 100, 0.f},
        {"Ref V.Pos down 40", "Ref V.Pos", 0, 40, 0.3f},
    };
    for (const Case& c : cases) {
        ScopeRig rig;
        CPoint p = rig.centre(c.knob);
        rig.window.down(p.x, p.y, kLButton | c.mods);
        // In two steps: each measures from the last.
        rig.window.move(p.x + 30, p.y + c.dy / 2, kLButton | c.mods);
        rig.window.move(p.x, p.y + c.dy, kLButton | c.mods);
        rig.window.up(p.x, p.y + c.dy, c.mods);
        EXPECT_NEAR(rig.value(c.knob), c.expect, 1e-5) << c.name;
        EXPECT_EQ(rig.scope->getSelectedItem(), -1) << c.name;
        EXPECT_EQ(rig.editor.texts(), ScopeRig::oneGesture()) << c.name;
    }
    struct Turn {
        float distance;
        int32_t mods;
        float expect;
    };
    const Turn turns[] = {{10, 0, 0.45f},   {-10, 0, 0.55f}, {10, kShift, 0.495f},
                          {-1000, 0, 1.f}, {1000, 0, 0.f},  {NAN, 0, 0.5f}};
    for (const Turn& t : turns) {
        ScopeRig rig;
        EXPECT_TRUE(rig.window.wheel(100, 100, t.distance, t.mods));
        EXPECT_NEAR(rig.value("H.Scale"), t.expect, 1e-5) << t.distance;
    }
}

namespace {

// 16 channels of 44100 samples; channel k holds a constant k / 20.
std::vector<float> steadySource() {
    std::vector<float> s(size_t(CMyScope::kChannels) * CMyScope::kSourceLength);
    for (int32_t k = 0; k < CMyScope::kChannels; k++)
        std::fill(s.begin() + long(k) * CMyScope::kSourceLength, s.begin() + long(k + 1) * CMyScope::kSourceLength,
                  k / 20.f);
    return s;
}

}  // namespace

TEST(CMyScope, TraceStaysInsideItsSamplesAtEveryScale) {
    std::vector<float> source = steadySource();
    struct Case {
        const char* name;
        float hPos, hScale;
        CCoord w;
        size_t points;
    };
    const Case cases[] = {
        {"half scale", 0, 0.5f, 800, 801},
        {"full position", 1, 0.5f, 800, 801},
        {"full scale: one sample a column", 0.5f, 1, 800, 801},
        {"near full scale on a wide view", 0.3f, 0.999f, 2000, 2001},
        {"one column", 1, 0, 1, 2},
        {"no width", 0.5f, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
        scope.setSource(source.data());
        scope.setItemValue(CMyScope::kHPos, c.hPos);
        scope.setItemValue(CMyScope::kHScale, c.hScale);
        std::vector<CPoint> points = scope.tracePoints(c.w, 250);
        EXPECT_EQ(points.size(), c.points) << c.name;
        // Channel 0 is silent: every point on the centre line.
        for (const CPoint& p : points) EXPECT_DOUBLE_EQ(p.y, 125) << c.name;
    }
    CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    EXPECT_TRUE(scope.tracePoints(800, 250).empty());
}

TEST(CMyScope, TraceFollowsTheChannelAndSkipsBrokenSamples) {
    std::vector<float> source = steadySource();
    ScopeRig rig;
    rig.scope->setSource(source.data());
    rig.click(">");
    rig.click(">");
    // Channel 2 holds 0.1: H/2 - 0.1 * H/2 at gain 1 and offset 0.
    std::vector<CPoint> points = rig.scope->tracePoints(800, 250);
    ASSERT_EQ(points.size(), 801u);
    EXPECT_NEAR(points[400].y, 125 - 0.1 * 125, 1e-4);

    // A column of nothing but NaN has no point; one broken sample among good
    // ones is left out of its column.
    float* c2 = source.data() + 2 * CMyScope::kSourceLength;
    int64_t n = int64_t(0.5 * CMyScope::kSourceLength / 800);  // samples a column
    for (int64_t k = 0; k < n; k++) c2[10 * n + k] = NAN;
    c2[20 * n + 3] = INFINITY;
    c2[21 * n] = 1e30f;
    points = rig.scope->tracePoints(800, 250);
    EXPECT_EQ(points.size(), 800u);
    for (const CPoint& p : points) {
        EXPECT_TRUE(std::isfinite(p.y));
        EXPECT_NE(p.x, 10);
        if (p.x == 20) {
            EXPECT_NEAR(p.y, 112.5, 1e-4);
        }
    }
    // A huge sample stays a steep line within reach of the view.
    rig.window.redraw();
}

TEST(CMyScope, ReferenceWrapsAtFullPosition) {
    std::string folder = makeTempDir("scope");
    std::vector<std::pair<uint8_t, uint8_t>> pairs(CMyScope::kValues, {0, 0});
    pairs[0] = {255, 0};
    std::string path = writeFile(folder, "ref.sav", capture(pairs));
    CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
    EXPECT_TRUE(scope.referencePoints(800, 250).empty());
    ASSERT_EQ(scope.loadReference(path.c_str()), 1);
    scope.setItemValue(CMyScope::kRefHPos, 1.f);
    std::vector<CPoint> points = scope.referencePoints(800, 250);
    ASSERT_EQ(points.size(), 801u);
    // Position 1.0 starts at sample 0 again: the start point shows A[0] = 1.
    EXPECT_DOUBLE_EQ(points[0].y, 0);
    EXPECT_DOUBLE_EQ(points[1].y, 0);
    EXPECT_DOUBLE_EQ(points[400].y, 125);
    EXPECT_TRUE(scope.referencePoints(0, 250).empty());
}

TEST(CMyScope, DrawsOnlyWhatItHasAndRedrawsOnIdle) {
    FakeClock clock;
    std::vector<float> source(size_t(CMyScope::kChannels) * CMyScope::kSourceLength, 0.f);
    ScopeRig rig;
    CPoint mid(10 + 400, 20 + 125);
    rig.window.redraw();
    // The dark screen and no centre line without a source.
    EXPECT_TRUE(sameColour(rig.window.pixel(mid.x, mid.y), CColor(32, 32, 32, 255)));
    rig.scope->setSource(source.data());
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(mid.x, mid.y), kWhiteCColor, 60));
    // The samples change under the scope; the idle tick shows them.
    std::fill(source.begin(), source.begin() + CMyScope::kSourceLength, 0.5f);
    rig.window->idle();
    EXPECT_FALSE(sameColour(rig.window.pixel(mid.x, mid.y - 63), CColor(32, 32, 32, 255), 10));
    // The knob row: "V.Scale" at 0.5 shows its indicator straight up.
    CPoint knob = rig.centre("V.Scale");
    EXPECT_FALSE(sameColour(rig.window.pixel(knob.x, knob.y - 8), CColor(32, 32, 32, 255), 10));
    // Channel names, when given, label the trace.
    static char names[CMyScope::kChannels][CMyScope::kTextSize] = {};
    std::snprintf(names[0], sizeof names[0], "%s", "MMMM");
    rig.scope->setChannelNames(names);
    std::vector<uint32_t> before = rig.window.area(CRect(10 + 8, 20 + 4, 10 + 40, 20 + 18));
    bool lit = false;
    for (uint32_t px : before) lit |= (px >> 24) > 100;
    EXPECT_TRUE(lit);
}

// The trace and the reference worked out by hand for knobs off their
// defaults. Trace: s = H.Pos x 44100, n = (1 - H.Scale) x 44100 / W samples a
// column, offset o = (V.Pos - 0.5) x 200 added after the gain
// g = (V.Scale - 0.5) x 20 + 1, each column at the midpoint m of its smallest
// and largest sample: y = H/2 - g m H/2 + o; the first point is c[s] without
// the gain. Reference: step 1 / (Ref H.Scale x 10 + 0.01), the offset inside
// the gain: y = H/2 - (A H/2 + o) g; the first point is A[s] without it.
TEST(CMyScope, TraceAndReferenceFollowTheirKnobs) {
    struct Sample {
        int32_t index;
        float value;
    };
    struct Point {
        int32_t index;  // in the point list: 0 is the start, column x is x + 1
        double y;
    };
    struct Case {
        const char* name;
        CCoord w, h;
        float hPos, hScale, vPos, vScale;
        std::vector<Sample> samples;  // channel 0; every other sample is 0
        double traceElsewhere;
        std::vector<Point> trace;
        float refHPos, refHScale, refVPos, refVScale;
        std::vector<std::pair<int32_t, uint8_t>> reference;  // A bytes; every other is 0
        double referenceElsewhere;
        std::vector<Point> referenceAt;
    };
    // Case one: s = 11025, n = 11025 / 100 = 110, o = 25, g = 3.5, H/2 = 100.
    std::vector<Sample> first = {
        {11025, 0.3f},                                  // column 0 and the start point
        {11025 + 3 * 110 + 5, 0.4f}, {11025 + 3 * 110 + 60, -0.2f},  // column 3
        {11025 + 11 * 110 - 1, -0.4f},                  // the last sample of column 10
        {11025 + 11 * 110, 0.4f},                       // the first of column 11
        {11025 + 99 * 110 + 109, -0.5f},                // the last of the last column
    };
    for (int32_t k = 0; k < 110; k++) first.push_back({11025 + 50 * 110 + k, k == 71 ? 0.6f : 0.2f});  // column 50
    // Case two: s = 38587 (0.875 x 44100 = 38587.5), n = 22050 / 50 = 441,
    // o = -50, g = -4, H/2 = 50; column 12 runs over the end of the samples:
    // 43879 .. 44099, then 0 .. 219.
    const std::vector<Sample> second = {{44099, 0.5f}, {1, 0.9f}, {220, -0.1f}};  // 220 starts column 13
    const Case cases[] = {
        {"gain up, offset down",
         100, 200, 0.25f, 0.75f, 0.625f, 0.625f, first, 125,
         {{0, 100 - 0.3 * 100 + 25},          // 95: no gain on the start point
          {1, 100 - 3.5 * 0.15 * 100 + 25},   // 72.5: m = (0 + 0.3) / 2
          {4, 100 - 3.5 * 0.1 * 100 + 25},    // 90: m = (-0.2 + 0.4) / 2
          {11, 100 + 3.5 * 0.2 * 100 + 25},   // 195
          {12, 100 - 3.5 * 0.2 * 100 + 25},   // 55
          {51, 100 - 3.5 * 0.4 * 100 + 25},   // -15: m = (0.2 + 0.6) / 2
          {100, 100 + 3.5 * 0.25 * 100 + 25}},  // 212.5
         // Reference: s = 4096, step 100 samples, o = 50, g = 3.5.
         0.25f, 0.f, 0.75f, 0.625f,
         {{4096, 255}, {4096 + 700, 51}, {4096 + 701, 255}},
         100 - (0 + 50) * 3.5,  // -75
         {{0, 100 - 1.0 * 100 + 50},            // 50
          {1, 100 - (1.0 * 100 + 50) * 3.5},    // -425
          {8, 100 - (0.2 * 100 + 50) * 3.5}}},  // -145
        {"gain inverted, offset up, both wrap",
         50, 100, 0.875f, 0.5f, 0.25f, 0.25f, second, 50 - 50,
         {{0, 50 - 0 - 50},
          {13, 50 + 4 * 0.45 * 50 - 50},     // 90: m = (0 + 0.9) / 2 across the wrap
          {14, 50 + 4 * -0.05 * 50 - 50}},   // -10
         // Reference: s = 15360, step 100, o = -50, g = -4; column 11 reads
         // 15360 + 1100 - 16384 = 76.
         0.9375f, 0.f, 0.25f, 0.25f,
         {{15360 + 1000, 153}, {76, 255}, {75, 255}, {77, 255}},
         50 - (0 - 50) * -4,  // -150
         {{0, 50 - 0 - 50},
          {11, 50 + (0.6 * 50 - 50) * 4},    // -30
          {12, 50 + (1.0 * 50 - 50) * 4}}},  // 50
    };
    std::string folder = makeTempDir("scope");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Other channels hold a steady value the trace must not show.
        std::vector<float> source(size_t(CMyScope::kChannels) * CMyScope::kSourceLength, 0.7f);
        std::fill(source.begin(), source.begin() + CMyScope::kSourceLength, 0.f);
        for (const Sample& s : c.samples) source[size_t(s.index)] = s.value;
        std::vector<std::pair<uint8_t, uint8_t>> pairs(CMyScope::kValues, {0, 200});  // B is never drawn
        for (const auto& [i, a] : c.reference) pairs[size_t(i)].first = a;
        std::string path = writeFile(folder, "knobs.sav", capture(pairs));

        CMyScope scope(CRect(0, 0, 800, 250), nullptr, 0, nullptr);
        scope.setSource(source.data());
        ASSERT_EQ(scope.loadReference(path.c_str()), 1);
        const float knobs[] = {c.refHPos, c.refHScale, c.refVPos, c.refVScale, c.hPos, c.hScale, c.vPos, c.vScale};
        for (int32_t i = 0; i < 8; i++) scope.setItemValue(CMyScope::kRefHPos + i, knobs[i]);

        auto check = [&](const std::vector<CPoint>& points, double elsewhere, const std::vector<Point>& at) {
            ASSERT_EQ(points.size(), size_t(c.w) + 1);
            for (size_t i = 0; i < points.size(); i++) {
                double want = elsewhere;
                for (const Point& p : at)
                    if (size_t(p.index) == i) want = p.y;
                EXPECT_DOUBLE_EQ(points[i].x, i == 0 ? 0 : double(i - 1)) << i;
                EXPECT_NEAR(points[i].y, want, 1e-3) << "point " << i;
            }
        };
        {
            SCOPED_TRACE("trace");
            check(scope.tracePoints(c.w, c.h), c.traceElsewhere, c.trace);
        }
        {
            SCOPED_TRACE("reference");
            check(scope.referencePoints(c.w, c.h), c.referenceElsewhere, c.referenceAt);
        }
    }
}
