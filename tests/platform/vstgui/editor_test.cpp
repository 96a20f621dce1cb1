/*
 * Tests an AudioEffectX plugin and its GUI editor. The effect reports the editor's 300 x 200 size,
 * then opens and closes the editor twice through the dispatcher. While open, every control is
 * driven with mouse, wheel and key input, and the test checks that the host hears balanced
 * begin/end edit pairs for tags 1 to 3 only. A file-scope log pointer lets the host callback
 * record gestures only while a test has set it. Other tests cover the shared knob mode and tick
 * count without a window, and the file selector fed with scripted answers.
 */
#include "guitest.h"

#include "audioeffectx.h"

namespace {

// Non-null only while the first test runs; the callback writes through it only when it is set.
std::vector<std::pair<VstInt32, VstInt32>>* gHostLog = nullptr;

// Logs begin/end edit opcodes with their parameter index, answers 2400 to audioMasterVersion and 1
// to anything else.
VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    if (gHostLog && (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit)) gHostLog->push_back({opcode, index});
    return opcode == audioMasterVersion ? 2400 : 1;
}

class Plug : public AudioEffectX {
public:
    // One program and four parameters.
    Plug() : AudioEffectX(hostCallback, 1, 4) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// An editor that builds a frame with one of each control and maps control
// tags straight to parameter indices.
class Editor : public AEffGUIEditor {
public:
    // effEditGetRect hands back this rect, which the test checks at 300 x 200.
    explicit Editor(AudioEffect* fx) : AEffGUIEditor(fx) {
        rect.right = 300;
        rect.bottom = 200;
    }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        CBitmap* strip = makeStrip(20, 20, 4);
        frame = new CFrame(CRect(0, 0, 300, 200), ptr, this);
        // The background colour set next is what shows at pixel (299, 199), where no child view
        // lies.
        auto* bg = new CViewContainer(CRect(0, 0, 300, 200), frame, strip);
        bg->setBackgroundColor(CColor(30, 30, 30));
        // Screen positions of the two digits the CSpecialDigit below shows for the value 42.
        int32_t xs[2] = {200, 210}, ys[2] = {100, 100};
        // Tag 9 fills the one gap in the control tags 1 to 13.
        auto* menu = new COptionMenu(CRect(0, 150, 40, 170), nullptr, 9);
        auto* sub = new COptionMenu();
        sub->addEntry("inner");
        menu->addEntry(sub, "sub");
        // Drops the reference that new gave this code; the submenu has already been added to the
        // menu.
        sub->forget();
        menu->addEntry("-");
        menu->addEntry("a");
        CControl* controls[] = {
            new CKnob(CRect(0, 0, 20, 20), nullptr, 1, strip, nullptr),
            new CAnimKnob(CRect(20, 0, 40, 20), nullptr, 2, 4, 20, strip),
            new CKickButton(CRect(40, 0, 60, 20), nullptr, 3, 20, strip),
            new COnOffButton(CRect(60, 0, 80, 20), nullptr, 4, strip),
            new CMovieBitmap(CRect(80, 0, 100, 20), nullptr, 5, 4, 20, strip),
            new CRockerSwitch(CRect(100, 0, 120, 20), nullptr, 6, strip),
            new CTextLabel(CRect(0, 40, 100, 60), "label"),
            new CTextEdit(CRect(0, 60, 100, 80), nullptr, 7, "edit"),
            new CTextButton(CRect(0, 80, 100, 100), nullptr, 8, "button"),
            new CCheckBox(CRect(0, 100, 100, 120), nullptr, 10, "check"),
            new CSpecialDigit(CRect(200, 100, 220, 120), nullptr, 11, 42, 2, xs, ys, 10, 2, strip),
            new CHorizontalSlider(CRect(0, 120, 100, 140), nullptr, 12, 0, 100, strip, nullptr),
            new CVerticalSlider(CRect(120, 40, 140, 140), nullptr, 13, 40, 140, strip, strip),
            new CParamDisplay(CRect(150, 40, 190, 60)),
            menu,
        };
        for (CControl* c : controls) bg->addView(c);
        // A plain view with no tag, so the grid of presses also hits something that is not a
        // control.
        bg->addView(new CView(CRect(250, 0, 300, 50)));
        frame->addView(bg);
        // Released only after every view built from the strip has been made and added.
        strip->forget();
        return true;
    }
    void close() override {
        // Nulling the frame makes getFrame return nullptr after effEditClose, and the check lets
        // close run when open never did.
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
    void beginEdit(VstInt32 tag) override {
        // Only tags 1 to 3 (knob, animated knob, kick button) pass gestures on to the host; every
        // other tag is dropped, and the log check depends on that.
        if (tag >= 1 && tag <= 3) AEffGUIEditor::beginEdit(tag);
    }
    void endEdit(VstInt32 tag) override {
        if (tag >= 1 && tag <= 3) AEffGUIEditor::endEdit(tag);
    }
};

}  // namespace

// Under AddressSanitizer this also proves the whole window is released.
TEST(AEffGUIEditorTest, OpenDrawDriveAndCloseWithEveryControl) {
    // The fake clock makes the idle timing repeatable, including the 40 ms step before the second
    // idle.
    FakeClock clock;
    std::vector<std::pair<VstInt32, VstInt32>> log;
    gHostLog = &log;
    Plug* plug = new Plug();
    auto* editor = new Editor(plug);  // the effect owns it now
    AEffect* fx = plug->getAeffect();
    EXPECT_TRUE(fx->flags & effFlagsHasEditor);
    ERect* r = nullptr;
    // The rect comes back as a pointer written through the ptr argument, hence &r.
    EXPECT_EQ(fx->dispatcher(fx, effEditGetRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right, 300);
    EXPECT_EQ(r->bottom, 200);
    // The second round proves the editor reopens cleanly after a close.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(fx->dispatcher(fx, effEditOpen, 0, 0, nullptr, 0), 1);
        CFrame* frame = editor->getFrame();
        ASSERT_NE(frame, nullptr);
        fx->dispatcher(fx, effEditIdle, 0, 0, nullptr, 0);
        // The frame draws into an offscreen bitmap, so pixels can be read back directly.
        auto* img = dynamic_cast<COffscreenPlatformFrame*>(frame->getPlatformFrame())->getBitmap();
        EXPECT_EQ(img->getPixel(299, 199), CColor(30, 30, 30));
        // Drive every control once, and the wheel and keys.
        for (CCoord x = 5; x < 300; x += 10)
            for (CCoord y = 5; y < 200; y += 10) {
                // The grid covers 30 x 20 = 600 points, 10 px apart, starting at (5, 5). Each
                // point gets a press, a drag 3 px right and 3 px up, a release and one wheel step.
                frame->platformOnMouseDown(CPoint(x, y), CButtonState(kLButton));
                frame->platformOnMouseMoved(CPoint(x + 3, y - 3), CButtonState(kLButton));
                frame->platformOnMouseUp(CPoint(x + 3, y - 3), CButtonState(kLButton));
                frame->platformOnWheel(CPoint(x, y), 1, CButtonState());
            }
        fx->dispatcher(fx, effEditKeyDown, 'q', 0, nullptr, 0);
        // Goes to the editor directly, not through the frame.
        editor->onWheel(1);
        clock.advance(40);
        fx->dispatcher(fx, effEditIdle, 0, 0, nullptr, 0);
        fx->dispatcher(fx, effEditClose, 0, 0, nullptr, 0);
        EXPECT_EQ(editor->getFrame(), nullptr);
    }
    // The host heard balanced gestures for the mapped controls only.
    ASSERT_FALSE(log.empty());
    // Steps by pairs: each begin must be followed by an end with the same index in 1 to 3. The
    // ASSERT_LT stops the loop before it reads past an odd-length log.
    for (size_t i = 0; i < log.size(); i += 2) {
        EXPECT_EQ(log[i].first, audioMasterBeginEdit);
        ASSERT_LT(i + 1, log.size());
        EXPECT_EQ(log[i + 1].first, audioMasterEndEdit);
        EXPECT_EQ(log[i].second, log[i + 1].second);
        EXPECT_GE(log[i].second, 1);
        EXPECT_LE(log[i].second, 3);
    }
    // Cleared before the plug is deleted, so no later gesture writes into this function's local
    // log.
    gHostLog = nullptr;
    delete plug;
}

// Knob mode is read through the class and by a new frame, so it is state shared across editors.
TEST(AEffGUIEditorTest, KnobModeTicksAndKeysWithoutFrame) {
    FakeClock clock;
    RecordingEditor editor;
    EXPECT_TRUE(editor.setKnobMode(kLinearMode));
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
    TestFrame frame(10, 10, &editor);
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);
    editor.setKnobMode(kCircularMode);
    // The fake clock starts the tick count at 1000 ms.
    EXPECT_EQ(editor.getTicks(), 1000u);
    clock.advance(5000000000ull);  // past 32 bits of milliseconds
    // 5,000,000,000 + 1000 only fits because getTicks returns a 64-bit count.
    EXPECT_EQ(editor.getTicks(), 5000001000ull);
    // With no frame, keys and the wheel report unhandled, and idle does nothing harmful.
    EXPECT_FALSE(editor.onKeyDown('a', 0, 0));
    EXPECT_FALSE(editor.onWheel(1));
    editor.idle();
}

TEST(CNewFileSelectorTest, ScriptedAnswersAndCancel) {
    CNewFileSelector* sel = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
    // Stored without its dot, as "pat".
    sel->setDefaultExtension(".pat");
    EXPECT_EQ(sel->getFileExtensions(), std::vector<std::string>{"pat"});
    EXPECT_FALSE(sel->runModal());  // no runner, nothing queued: cancelled
    // The queued answer is consumed by the next run.
    CNewFileSelector::queueScriptedResult({"/a/x.pat", "/a/y.pat"});
    EXPECT_TRUE(sel->runModal());
    EXPECT_EQ(sel->getNumSelectedFiles(), 1);  // one file unless multiple allowed
    sel->setAllowMultiFileSelection(true);
    CNewFileSelector::queueScriptedResult({"/a/x.pat", "/a/y.pat"});
    RecordingDependent delegate;
    // Counts kSelectEndMessage notifications; run must send exactly one.
    struct EndSeen : CBaseObject {
        CMessageResult notify(CBaseObject*, IdStringPtr m) override {
            ended += m == kSelectEndMessage;
            return kMessageNotified;
        }
        int ended = 0;
    } end;
    EXPECT_TRUE(sel->run(&end));
    EXPECT_EQ(end.ended, 1);
    // With multiple selection on, both queued paths are kept, so index 1 is the second; an index
    // past the end gives nullptr.
    EXPECT_STREQ(sel->getSelectedFile(1), "/a/y.pat");
    EXPECT_EQ(sel->getSelectedFile(2), nullptr);
    sel->forget();
}
