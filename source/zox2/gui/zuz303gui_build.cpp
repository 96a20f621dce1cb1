// The window's contents, placed from the skin: every control takes the
// rectangle and film strip of a skin element and the element id as its tag,
// and exists only when the skin gives that element a bitmap. Controls are
// added in build order, so later ones draw on top.
#include "zuz303gui.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "datafolder.h"
#include "dirlist.h"
#include "mycontrols.h"
#include "skin.h"
#include "vstgui.h"
#include "zuz303.h"

namespace {

// Placement of one stompbox knob: its tag and its rectangle in the panel's own coordinates. A tag
// of -1 makes a knob that is drawn but never registered, so getControl cannot find it.
struct StompboxKnob {
    int32_t tag, x, y, width, height;
};
// The knobs' order matters: openStompboxPanel picks each knob's line colour and width by its index
// in this table. Indices 0–4 form one group, 5–7 another, 8–12 a third and 13–16 the last, for 17
// knobs in all.
const StompboxKnob kStompboxKnobs[] = {
    {213, 28, 46, 22, 22},  {214, 55, 46, 22, 22},  {215, 83, 46, 22, 22},  {218, 70, 20, 22, 22},
    {217, 98, 20, 22, 22},  {219, 212, 45, 22, 22}, {220, 240, 45, 22, 22}, {221, 268, 45, 22, 22},
    {222, 388, 45, 22, 22}, {225, 416, 45, 22, 22}, {224, 444, 45, 22, 22}, {223, 431, 20, 22, 22},
    {226, 458, 20, 22, 22}, {-1, 566, 45, 22, 22},  {230, 595, 45, 22, 22}, {229, 623, 45, 22, 22},
    {228, 651, 45, 22, 22},
};

// The illuminated keys in list order: the 13 note keys, then the 11 function keys.
const int kIlluKeyTags[Zuz303Gui::kIlluKeyCount] = {700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711,
                                                    712, 714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 724};

// Pairs a control tag with its learn id. Several tags share an id: 300 and 700 both map to 13. A
// tag whose control was not built still gets a row, with a null control.
struct LearnRow {
    int tag, id;
};
// The learn table: each control that MIDI learn can bind, with its learn id.
const LearnRow kLearnRows[Zuz303Gui::kLearnEntryCount] = {
    {201, 0},  {202, 1},  {203, 2},  {204, 3},  {205, 4},  {206, 5},  {208, 7},  {207, 6},  {209, 8},
    {200, 10}, {210, 11}, {211, 12}, {300, 13}, {301, 14}, {302, 15}, {303, 16}, {304, 17}, {305, 18},
    {306, 19}, {307, 20}, {308, 21}, {309, 22}, {310, 23}, {311, 24}, {312, 25}, {323, 36}, {322, 35},
    {313, 26}, {314, 27}, {315, 28}, {317, 30}, {318, 31}, {319, 32}, {320, 33}, {321, 34}, {700, 13},
    {701, 14}, {702, 15}, {703, 16}, {704, 17}, {705, 18}, {706, 19}, {707, 20}, {708, 21}, {709, 22},
    {710, 23}, {711, 24}, {712, 25}, {715, 27}, {716, 30}, {714, 28}, {717, 31}, {718, 32}, {719, 33},
    {720, 34},
};

}  // namespace

// Returns the element's bitmap with an extra reference taken through holdBitmap, or null. For
// example, a 60-tall element whose bitmap is only 30 tall is refused, because not even one frame
// fits.
CBitmap* Zuz303Gui::skinBitmap(int id)
{
    // A picture that is missing or unreadable has no image; one shorter than
    // its element cannot give a single frame. Either way no control is made.
    CBitmap* b = skin->getBitmap(id);
    const CRect r = skin->getRect(id);
    if (!b || !b->isLoaded() || b->getWidth() < 1 || r.getHeight() < 1 || b->getHeight() < r.getHeight())
        return nullptr;
    return holdBitmap(b);
}

// Null controls are ignored. emplace refuses a tag that is already present, so the first control
// under a tag wins, and controlOrder lists each tag once, in build order.
void Zuz303Gui::rememberControl(int tag, CControl* control)
{
    if (!control)
        return;
    if (controls.emplace(tag, control).second)
        controlOrder.push_back(tag);
}

// Gives null for any tag that was never built. Callers test the result before using it.
CControl* Zuz303Gui::getControl(int tag) const
{
    auto it = controls.find(tag);
    return it == controls.end() ? nullptr : it->second;
}

// An index outside 0..kIlluKeyCount-1 gives null instead of reading past the array.
CIlluButton* Zuz303Gui::getIlluKey(int index) const
{
    return index >= 0 && index < kIlluKeyCount ? illuKeys[index] : nullptr;
}

// Returns a copy, so callers cannot change the recorded build order.
std::vector<int> Zuz303Gui::getControlTags() const
{
    return controlOrder;
}

// A linear scan of learnTable. The first entry whose control carries the tag gives the id. Entries
// with a null control are skipped, and -1 means the tag is not learnable.
int Zuz303Gui::learnIdOfTag(int tag) const
{
    for (const LearnEntry& e : learnTable)
        if (e.control && e.control->getTag() == tag)
            return e.id;
    return -1;
}

// out is cleared first, so after a false return the caller's pointer is null. The knob is added to
// the container and registered under id.
bool Zuz303Gui::QUICKKNOB(CViewContainer* container, int id, CMyAnimKnob** out)
{
    *out = nullptr;
    CBitmap* b = skinBitmap(id);
    if (!b)
        return false;
    const CRect r = skin->getRect(id);
    const CCoord h = r.getHeight();
    // Frame count is the strip height divided by the element height, truncated. For example, a
    // 600-tall strip in a 30-tall element gives 20 frames of 30.
    CMyAnimKnob* knob = newKnob(r, id, (int32_t)(b->getHeight() / h), (int32_t)h, b);
    knob->setWheelInc(0.1f);
    knob->setZoomFactor(2.0f);
    container->addView(knob);
    rememberControl(id, knob);
    *out = knob;
    return true;
}

// Same as QUICKKNOB but builds a transparent movie bitmap, with its frame count taken from the
// strip height divided by the element height.
bool Zuz303Gui::QUICKLED(CViewContainer* container, int id, CMovieBitmap** out)
{
    *out = nullptr;
    CBitmap* b = skinBitmap(id);
    if (!b)
        return false;
    const CRect r = skin->getRect(id);
    const CCoord h = r.getHeight();
    auto* led = new CMovieBitmap(r, this, id, (int32_t)(b->getHeight() / h), h, b, CPoint(0, 0));
    led->setTransparency(true);
    container->addView(led);
    rememberControl(id, led);
    *out = led;
    return true;
}

// The element's height is the height of one frame. The button starts transparent; buildFrame turns
// transparency off again for tags 800, 801 and 725.
bool Zuz303Gui::QUICKKICKBUTTON(CViewContainer* container, int id, CKickButton** out)
{
    *out = nullptr;
    CBitmap* b = skinBitmap(id);
    if (!b)
        return false;
    const CRect r = skin->getRect(id);
    auto* kick = new CKickButton(r, this, id, r.getHeight(), b, CPoint(0, 0));
    kick->setTransparency(true);
    container->addView(kick);
    rememberControl(id, kick);
    *out = kick;
    return true;
}

// Appends an entry with no overlay yet. control may be null; such an entry gets no overlay in
// buildFrame and never matches in learnIdOfTag.
void Zuz303Gui::addControlParameterMapping(CControl* control, int id)
{
    learnTable.push_back({control, id, nullptr});
}

namespace {

// A display of n digits: the digit elements' own bitmaps and places when all
// have bitmaps, else the display's bitmap repeated to the right.
struct DigitPlan {
    // Per digit: the left and top of where it is drawn, the bitmap width, and the height of one of
    // its ten stacked frames.
    int32_t x[3], y[3], w[3], h[3];
    CBitmap* bitmaps[3];
    // Set only once all n digits are planned. Otherwise the value-initialised plan is returned
    // with ok false.
    bool ok;
};

// The first pass chooses the digit elements' own bitmaps only if every one is loaded and at least
// 10 tall. Otherwise every digit uses the display's bitmap, and the k-th one is shifted right by k
// bitmap widths: a display at x=100 with a 12-wide bitmap puts its digits at 100, 112 and 124. An
// own bitmap with zero width makes the whole plan fail rather than fall back.
DigitPlan planDigits(const Skin& skin, int display, const int* digits, int n)
{
    DigitPlan p{};
    bool own = true;
    for (int k = 0; k < n; ++k) {
        CBitmap* b = skin.getBitmap(digits[k]);
        own = own && b && b->isLoaded() && b->getHeight() >= 10;
    }
    for (int k = 0; k < n; ++k) {
        CBitmap* b = own ? skin.getBitmap(digits[k]) : skin.getBitmap(display);
        if (!b || !b->isLoaded() || b->getWidth() < 1 || b->getHeight() < 10)
            return p;
        CRect r = own ? skin.getRect(digits[k]) : skin.getRect(display);
        if (!own)
            r.offset(k * b->getWidth(), 0);
        p.x[k] = (int32_t)r.left;
        p.y[k] = (int32_t)r.top;
        p.w[k] = (int32_t)b->getWidth();
        p.h[k] = (int32_t)(b->getHeight() / 10);
        p.bitmaps[k] = b;
    }
    p.ok = true;
    return p;
}

}  // namespace

// Clears the learn table, then builds every control in order. It returns false only when an
// allocation fails; views already added by then stay in the container.
bool Zuz303Gui::buildFrame(CViewContainer* container)
{
    learnTable.clear();
    learnTable.reserve(kLearnEntryCount);
    try {
        // The background element's size is used to park the bug sprite just outside the window.
        const CRect background = skin->getRect(0);
        CMyAnimKnob* knob = nullptr;
        CMovieBitmap* led = nullptr;
        CKickButton* kick = nullptr;

        // 1-2: the parameter knobs take the configured drag range; the shuffle knob keeps its own.
        for (int id : {201, 202, 203, 204, 205, 206, 208, 207, 209})
            if (QUICKKNOB(container, id, &knob))
                knob->setRange(knobSensitivity);
        // The shuffle knob gets no setRange call, unlike the nine knobs above it.
        QUICKKNOB(container, 212, &knob);

        // 3: lights.
        for (int id = 400; id <= 420; ++id)
            QUICKLED(container, id, &led);

        // 4: kick buttons of the note and function keys.
        for (int id = 300; id <= 312; ++id)
            QUICKKICKBUTTON(container, id, &kick);
        // Kick buttons for the remaining key tags. Tag 316 is not among them.
        for (int id : {323, 322, 313, 314, 315, 317, 318, 319, 320, 321})
            QUICKKICKBUTTON(container, id, &kick);

        // 5-6: the skin menu.
        skinList = new dirList;
        skinList->setDirectory(getPlugDir());
        skinList->setFilter("*.skn");
        skinList->setExtensionFilter("skn");
        skinList->refresh();
        // The menu's rectangle is empty, so it takes up no area in the window.
        skinMenu = new CMyOptionMenu(CRect(0, 0, 0, 0), this, kTagSkinMenu, nullptr, nullptr, 1024);
        skinMenu->addDependent(this);
        buildSkinMenu();
        container->addView(skinMenu);
        rememberControl(kTagSkinMenu, skinMenu);

        // 7-8: the pattern library, popping up below the patch display.
        patternList = new dirList;
        char patterns[kDataPathSize];
        // If the local path cannot be made, the list is refreshed without a directory being set.
        if (makeLocalPath(patterns, sizeof patterns, "Patterns"))
            patternList->setDirectory(patterns);
        patternList->setExtensionFilter("pat");
        patternList->refresh();
        {
            CRect at = skin->getRect(110);
            // An empty rectangle 3 to the left of, and 20 below, the patch display's top-left
            // corner. A display at (50,40) gives (47,60).
            at = CRect(at.left - 3, at.top + 20, at.left - 3, at.top + 20);
            patchMenu = new CMyOptionMenu(at, this, kTagPatchMenu, nullptr, nullptr, 512);
            patchMenu->setCurrent(0);
            patchMenu->setFont(kNormalFontSmaller);
            patchMenu->addDependent(this);
            buildPatchMenu(patchMenu, 0);
            container->addView(patchMenu);
            rememberControl(kTagPatchMenu, patchMenu);
        }

        // 9-10: the pattern menu button and the menu, with the library as its first entry.
        if (CBitmap* b = skinBitmap(105)) {
            // The button's bitmap holds two stacked frames, each half the bitmap's height.
            auto* button = new CIlluButton(skin->getRect(105), this, 105, b->getHeight() / 2, b, CPoint(0, 0));
            container->addView(button);
            rememberControl(105, button);
            const CRect d = skin->getRect(600);
            // Built only when the button has a bitmap, so patternMenu can stay unset; the dispatch
            // code checks it before use. The menu sits at element 600's top-left corner with no
            // size.
            patternMenu = new CMyOptionMenu(CRect(d.left, d.top, d.left, d.top), this, kTagPatternMenu, nullptr,
                                            nullptr, 512);
            // patchMenu is now both a sub-menu here and a view of its own in the container.
            patternMenu->addEntry(patchMenu, "Pattern library");
            buildPatternMenuEntries(patternMenu);
            patternMenu->setTransparency(true);
            container->addView(patternMenu);
            rememberControl(kTagPatternMenu, patternMenu);
        }

        // 11-12: the option menu button and the menu, with the skin menu inside.
        if (CBitmap* b = skinBitmap(104)) {
            // Option menu button: two stacked frames, as with the pattern button.
            auto* button = new CIlluButton(skin->getRect(104), this, 104, b->getHeight() / 2, b, CPoint(0, 0));
            container->addView(button);
            rememberControl(104, button);
            const CRect d = skin->getRect(601);
            optionMenu = new CMyOptionMenu(CRect(d.left, d.top, d.left, d.top), this, kTagOptionMenu, nullptr,
                                           nullptr, 512);
            buildOptionMenuEntries(optionMenu);
            optionMenu->setTransparency(true);
            container->addView(optionMenu);
            rememberControl(kTagOptionMenu, optionMenu);
        }

        // 13: rockers.
        for (int id : {109, 107, 501})
            if (CBitmap* b = skinBitmap(id)) {
                // Each rocker strip holds three vertical frames.
                auto* rocker = new CRockerSwitch(skin->getRect(id), this, id, b->getHeight() / 3, b, CPoint(0, 0),
                                                 CRockerSwitch::kVertical);
                container->addView(rocker);
                rememberControl(id, rocker);
            }

        // 14: the MIDI light.
        if (CBitmap* b = skinBitmap(101)) {
            // Two frames, each half the bitmap height, with the value limited to 0..1.
            auto* light = new CMovieBitmap(skin->getRect(101), this, 101, 2, b->getHeight() / 2, b, CPoint(0, 0));
            light->setMin(0);
            light->setMax(1);
            container->addView(light);
            rememberControl(101, light);
        }

        // 15: sync and mode switches.
        for (int id : {102, 103})
            if (CBitmap* b = skinBitmap(id)) {
                auto* sw = new COnOffButton(skin->getRect(id), this, id, b);
                container->addView(sw);
                rememberControl(id, sw);
            }

        // 16: the bug, waiting just right of the window.
        if (bugBitmap && bugBitmap->getWidth() >= 1 && bugBitmap->getHeight() >= 3) {
            // A bitmap of at least 3 rows is required because the sprite has three frames. h is
            // truncated through int, so a 31-tall bitmap gives frames of 10.
            const CCoord h = (CCoord)(int)(bugBitmap->getHeight() / 3);
            CRect r(0, 0, bugBitmap->getWidth(), bugBitmap->getHeight() / 3);
            // The sprite is placed at the window's right edge and 16 above its bottom. A 400×300
            // background gives (400,284), outside the visible area.
            r.offset(background.getWidth(), background.getHeight() - 16);
            // bugBitmap does not come from skinBitmap, so the sprite's reference is taken here.
            bugSprite = newSprite(r, kTagBugSprite, 3, (int32_t)h, holdBitmap(bugBitmap));
            container->addView(bugSprite);
            rememberControl(kTagBugSprite, bugSprite);
        }

        // 17: the illuminated keys.
        for (int i = 0; i < kIlluKeyCount; ++i) {
            const int id = kIlluKeyTags[i];
            if (CBitmap* b = skinBitmap(id)) {
                const CRect r = skin->getRect(id);
                // A key without a skin bitmap leaves its illuKeys slot untouched. The frame height
                // is the element's height.
                illuKeys[i] = new CIlluButton(r, this, id, (int32_t)r.getHeight(), b, CPoint(0, 0));
                container->addView(illuKeys[i]);
                rememberControl(id, illuKeys[i]);
            }
        }

        // 18-19: the two function buttons and their lights.
        for (int id : {800, 801})
            if (QUICKKICKBUTTON(container, id, &kick))
                kick->setTransparency(false);
        for (int id : {802, 803})
            if (CBitmap* b = skinBitmap(id)) {
                auto* light = new CMovieBitmap(skin->getRect(id), this, id, 2, b->getHeight() / 2, b, CPoint(0, 0));
                container->addView(light);
                rememberControl(id, light);
            }

        // 20-21: the triplet key and button.
        if (CBitmap* b = skinBitmap(726)) {
            const CRect r = skin->getRect(726);
            auto* key = new CIlluButton(r, this, 726, (int32_t)r.getHeight(), b, CPoint(0, 0));
            container->addView(key);
            rememberControl(726, key);
        }
        if (QUICKKICKBUTTON(container, 725, &kick))
            kick->setTransparency(false);

        // 22-23: the patch display and its button are there with or without pictures.
        {
            const CRect r = skin->getRect(110);
            // Built even when skinBitmap(110) gives null. The display starts with the text "Test".
            auto* display = new CTextDisplay(r, this, 110, "Test", skinBitmap(110), 0);
            display->setFontColor(kWhiteCColor);
            container->addView(display);
            rememberControl(110, display);
        }
        {
            const CRect r = skin->getRect(112);
            // Like the display, this button is made with a null bitmap when the skin has no
            // picture for 112.
            auto* button = new CKickButton(r, this, 112, r.getHeight(), skinBitmap(112), CPoint(0, 0));
            container->addView(button);
            rememberControl(112, button);
        }

        // 24-27: digit displays.
        struct DigitDisplay {
            int id;
            int digits[3];
            int n;
            float min, max;
        };
        // A min or max below zero leaves that limit at the control's default. The step count 500
        // starts from 1, and the tempo 108 is limited to 1..999.
        const DigitDisplay displays[] = {
            {500, {1200, 1201, 0}, 2, 1, -1},
            {502, {1202, 1203, 0}, 2, -1, -1},
            {108, {1207, 1208, 1209}, 3, 1, 999},
            {106, {1204, 1205, 1206}, 3, -1, -1},
        };
        for (const DigitDisplay& d : displays) {
            // A failed plan skips this display entirely, so no control exists for its tag.
            DigitPlan p = planDigits(*skin, d.id, d.digits, d.n);
            if (!p.ok)
                continue;
            // The display takes no reference of its own on the digit strips.
            for (int k = 0; k < d.n; ++k)
                holdBitmap(p.bitmaps[k]);
            auto* digits =
                new CScrollMultipleDigits(skin->getRect(d.id), this, d.id, 0, d.n, p.x, p.y, p.w, p.h, p.bitmaps);
            // Checks d.min before setting it, since a negative value means keep the default.
            if (d.min >= 0)
                digits->setMin(d.min);
            if (d.max >= 0)
                digits->setMax(d.max);
            container->addView(digits);
            rememberControl(d.id, digits);
        }

        // 28-29: parameter switches.
        for (int id : {200, 210, 211})
            if (CBitmap* b = skinBitmap(id)) {
                auto* sw = new COnOffButton(skin->getRect(id), this, id, b);
                if (id == 200) {
                    sw->setMin(0);
                    sw->setMax(1);
                }
                container->addView(sw);
                rememberControl(id, sw);
            }

        // 30: the learn table, and a label box over each learnable control.
        for (const LearnRow& row : kLearnRows)
            addControlParameterMapping(getControl(row.tag), row.id);
        CBitmap* learnBox = skinBitmap(113);
        for (LearnEntry& e : learnTable) {
            if (!e.control)
                continue;
            const CRect& at = e.control->getViewSize();
            // Each label is a 30×14 box at the control's top-left corner.
            CRect r(at.left, at.top, at.left + 30, at.top + 14);
            e.overlay = newLearnLabel(r, learnBox);
            char text[16];
            // The label starts as rand() % 127, a number from 0 to 126, printed at least two
            // characters wide.
            std::snprintf(text, sizeof text, "%2d", std::rand() % 127);
            e.overlay->setDisplayName(text);
            container->addView(e.overlay);
        }

        // 31: the skin's own splash, shown as the window opens.
        if (CBitmap* b = skinBitmap(115)) {
            const CRect r = skin->getRect(115);
            const CCoord h = r.getHeight();
            // Frame count is the bitmap height divided by the element height. The sprite ignores
            // the mouse and starts its showing at once.
            skinSplash = newSprite(r, 115, (int32_t)(b->getHeight() / h), (int32_t)h, b);
            skinSplash->setMouseEnabled(false);
            skinSplash->openWindow();
            container->addView(skinSplash);
            rememberControl(115, skinSplash);
        }

        // 32: the about box, above everything.
        {
            // With no splash bitmap, the open rectangle has zero size.
            const CCoord pw = splashBitmap ? splashBitmap->getWidth() : 0;
            const CCoord ph = splashBitmap ? splashBitmap->getHeight() : 0;
            const CRect c = container->getViewSize();
            CRect open(0, 0, pw, ph);
            // Centres the splash in the container. A 600×400 container with a 200×100 splash gives
            // an offset of (200,150).
            open.offset((int)((c.getWidth() - pw) / 2), (int)((c.getHeight() - ph) / 2));
            aboutBox = new CMySplashScreen(skin->getRect(100), this, 100, splashBitmap, backgroundBitmap, open,
                                           CPoint(0, 0));
            aboutBox->setSplashMode(0);
            container->addView(aboutBox);
            rememberControl(100, aboutBox);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The panel takes the picture's size and sits at x 4, y equal to the frame's current height, so it
// starts just below the window's contents. forget drops this function's reference once the panel
// holds the picture as its background.
void Zuz303Gui::openStompboxPanel()
{
    CBitmap* picture = windowPicture(kStompboxPicture);
    stompboxRect = CRect(0, 0, picture->getWidth(), picture->getHeight());
    stompboxY = (int32_t)frame->getHeight();
    stompboxShown = 0;
    CRect r = stompboxRect;
    r.offset(4, stompboxY);
    stompboxPanel = new CViewContainer(r, frame, nullptr);
    stompboxPanel->setBackground(picture);
    frame->addView(stompboxPanel);
    picture->forget();

    // Knobs are made with 10 frames of 10 and no bitmap, so each is drawn as a line. Tag -1 gets a
    // knob that is never registered.
    for (size_t i = 0; i < sizeof kStompboxKnobs / sizeof kStompboxKnobs[0]; ++i) {
        const StompboxKnob& k = kStompboxKnobs[i];
        CRect kr(0, 0, k.width, k.height);
        kr.offset(k.x, k.y);
        CMyAnimKnob* knob = newKnob(kr, k.tag, 10, 10, nullptr);
        if (k.tag != -1)
            rememberControl(k.tag, knob);
        knob->setDrawLine(true);
        // Indices 0–4 get one line colour and keep the default width. The rest use a width of 1,
        // with a colour chosen by group: 5–7, 8–12, and 13 onward.
        if (i <= 4) {
            knob->setLineColor(CColor(223, 157, 102, 255));
        } else {
            knob->setLineColor(i <= 7 ? CColor(24, 24, 24, 255) : i <= 12 ? CColor(44, 44, 44, 220)
                                                                           : CColor(64, 22, 22, 220));
            knob->setLineWidth(1);
        }
        stompboxPanel->addView(knob);
    }
}
