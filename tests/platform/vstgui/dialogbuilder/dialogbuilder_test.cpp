// Table-built dialogs: every row kind makes its control where the row says,
// the control array is filled only at the tags of storing rows, and the three
// dialog controls behave as the dialogs rely on.
#include "mydialogbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vstgui.h"

namespace {

// Records each valueChanged as a tag and value pair in call order, so a test can compare the whole
// sequence a control reported.
class Log : public CControlListener {
public:
    void valueChanged(CControl* c) override { heard.push_back({c->getTag(), c->getValue()}); }
    struct Entry {
        int32_t tag;
        float value;
        bool operator==(const Entry& o) const { return tag == o.tag && value == o.value; }
    };
    std::vector<Entry> heard;
};

// An editor that only logs beginEdit and endEdit as strings such as "begin 4", in call order, so a
// test can check that gestures come in pairs.
class GestureEditor : public AEffGUIEditor {
public:
    GestureEditor() : AEffGUIEditor(nullptr) {}
    void beginEdit(VstInt32 index) override { gestures.push_back("begin " + std::to_string(index)); }
    void endEdit(VstInt32 index) override { gestures.push_back("end " + std::to_string(index)); }
    std::vector<std::string> gestures;
};

// An offscreen window holding one dialog container.
struct Dialog {
    // Every slot of controls is set to the sentinel before building, so any slot buildDialog
    // leaves alone still equals the sentinel afterwards.
    explicit Dialog(const dialog_option_t* rows, int count, AEffGUIEditor* editor = nullptr) {
        frame = new CFrame(CRect(0, 0, 400, 400), nullptr, editor);
        box = new CViewContainer(CRect(0, 0, 400, 400));
        frame->addView(box);
        for (CControl*& c : controls) c = sentinel();
        buildDialog(box, &log, controls, rows, count);
    }
    ~Dialog() { frame->forget(); }
    // The address of a static byte can equal neither null nor any real control, so it marks
    // untouched slots. It is only compared, never dereferenced.
    static CControl* sentinel() { return reinterpret_cast<CControl*>(&sentinelByte); }
    static inline char sentinelByte = 0;

    CFrame* frame;
    CViewContainer* box;
    // Indexed by tag, and 32 slots cover every tag these tests use.
    CControl* controls[32];
    Log log;
};

// Turns a row's x, y, width and height into a left, top, right and bottom rectangle; {10, 10, 120,
// 16} gives (10, 10, 130, 26).
const CRect rectOf(const dialog_option_t& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

}  // namespace

TEST(DialogBuilder, EveryRowKindBuildsItsControl) {
    static const dialog_option_t rows[] = {
        {0, 0, "Send clock", 10, 10, 120, 16},   {1, 1, "Volume", 10, 30, 80, 20},
        {2, 2, "Depth", 10, 60, 20, 100},        {3, 3, "Apply", 10, 170, 60, 20},
        {4, 4, "Cancel", 80, 170, 60, 20},       {5, 5, "framed", 10, 200, 100, 20},
        {6, 6, "small", 10, 230, 100, 14},       {7, 7, "", 300, 10, 10, 10},
        {8, 8, "name", 10, 250, 150, 20},        {9, 9, "Title", 10, 280, 200, 30},
        {10, 10, "Section", 10, 320, 200, 20},   {11, 11, "right", 200, 200, 100, 16},
        {12, 12, "", 200, 230, 24, 24},          {13, 13, "centred", 200, 260, 100, 14},
        {14, 14, "", 200, 290, 48, 20},          {15, 15, "", 0, 390, 400, 2},
        {16, 16, "unknown kind", 0, 0, 50, 50},  {-1, 17, "negative kind", 0, 0, 50, 50},
    };
    // For the first sixteen rows the row index equals both kind and tag, so rows[e.kind] below
    // finds each row's geometry.
    Dialog d(rows, int(sizeof(rows) / sizeof(rows[0])));

    struct Expect {
        int kind;
        const char* className;
        bool stored;
    };
    // Kind 15 makes a plain view rather than a control, so its slot must keep the sentinel. That
    // view is checked as the last one added instead.
    static const Expect expected[] = {
        {0, "CCheckBox", true},   {1, "CHorizontalSlider", true}, {2, "CVerticalSlider", true},
        {3, "CTextButton", true}, {4, "CTextButton", true},       {5, "CTextLabel", true},
        {6, "CTextLabel", true},  {7, "CKickButton", true},       {8, "CTextEdit", true},
        {9, "CTextLabel", true},  {10, "CTextLabel", true},       {11, "CTextLabel", true},
        {12, "CAnimKnob", true},  {13, "CTextLabel", true},       {14, "CKnob", true},
        {15, "CView", false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.kind);
        CControl* c = d.controls[e.kind];
        if (!e.stored) {
            EXPECT_EQ(c, Dialog::sentinel());
            continue;
        }
        ASSERT_NE(c, Dialog::sentinel());
        EXPECT_TRUE(c->isTypeOf(e.className));
        EXPECT_EQ(c->getTag(), e.kind);
        EXPECT_EQ(c->getListener(), &d.log);
        EXPECT_TRUE(d.box->isChild(c));
        // Slider rows share their width with a label, and kind 7 takes its size from its image, so
        // only the other kinds keep the row's rectangle exactly.
        if (e.kind != 1 && e.kind != 2 && e.kind != 7) {
            EXPECT_EQ(c->getViewSize(), rectOf(rows[e.kind]));
        }
    }
    // Kinds 3 and 4 both pass as CTextButton, so dynamic_cast tells which of the two button
    // classes each row produced.
    EXPECT_NE(dynamic_cast<CMyTextButton*>(d.controls[3]), nullptr);
    EXPECT_NE(dynamic_cast<MyTextButton*>(d.controls[4]), nullptr);
    EXPECT_NE(dynamic_cast<CMySpinBox*>(d.controls[14]), nullptr);
    // Kinds 16 and -1 are unknown, so tags 16 and 17 stay unset.
    EXPECT_EQ(d.controls[16], Dialog::sentinel());
    EXPECT_EQ(d.controls[17], Dialog::sentinel());
    // 16 kinds, the slider rows add a label each; the unknown kinds add nothing.
    EXPECT_EQ(d.box->getNbViews(), 18);
    // Table order: the rule is the last view added.
    CView* last = d.box->getView(d.box->getNbViews() - 1);
    EXPECT_EQ(last->getViewSize(), rectOf(rows[15]));
    ASSERT_NE(last->getBackground(), nullptr);
    EXPECT_GT(last->getBackground()->getWidth(), 0);
}

TEST(DialogBuilder, RowGeometryEdgeCases) {
    static const dialog_option_t rows[] = {
        {1, 1, "Volume", 20, 30, 80, 20},
        {2, 2, "Depth", 20, 100, 20, 120},
        {7, 3, "", 50, 60, 10, 10},
    };
    Dialog d(rows, 3);

    // The label spans x 20..100, the slider x 120..200 and its handle travels all of it.
    CView* label = d.box->getView(0);
    EXPECT_TRUE(label->isTypeOf("CTextLabel"));
    // From row {20, 30, 80, 20}, the label gets x 20..100 at the row's height and the slider gets
    // x 120..200. Both are as wide as the row, with 20 px between them.
    EXPECT_EQ(label->getViewSize(), CRect(20, 30, 100, 50));
    EXPECT_EQ(static_cast<CTextLabel*>(label)->getHoriAlign(), kRightText);
    auto* h = static_cast<CSlider*>(d.controls[1]);
    EXPECT_EQ(h->getViewSize(), CRect(120, 30, 200, 50));
    h->setValue(0.f);
    EXPECT_EQ(h->getHandleRect().left, 120);
    h->setValue(1.f);
    EXPECT_EQ(h->getHandleRect().right, 200);
    EXPECT_EQ(h->getStyle() & (CSlider::kHorizontal | CSlider::kVertical), CSlider::kHorizontal);

    auto* v = static_cast<CSlider*>(d.controls[2]);
    // The vertical slider is placed the same way: 20 px wide at x 120..140 over the row's full
    // height 100..220. Its label is centred rather than right-aligned.
    EXPECT_EQ(v->getViewSize(), CRect(120, 100, 140, 220));
    EXPECT_EQ(static_cast<CTextLabel*>(d.box->getView(2))->getHoriAlign(), kCenterText);
    v->setValue(0.f);
    CRect lo = v->getHandleRect();
    v->setValue(1.f);
    CRect hi = v->getHandleRect();
    EXPECT_EQ(std::min(lo.top, hi.top), 100);
    EXPECT_EQ(std::max(lo.bottom, hi.bottom), 220);
    // Screen y grows downward, so a higher value moves the handle up.
    EXPECT_GT(lo.top, hi.top) << "the minimum is at the bottom";

    // The close button keeps the corner and takes the image's width and half its height.
    CBitmap* close = CBitmap::newFromResource("closebutton.png");
    // The expected size is read from the same resource, so the check holds whatever the image's
    // pixel size is.
    const CCoord w = close->getWidth(), hh = close->getHeight() / 2;
    close->forget();
    EXPECT_EQ(d.controls[3]->getViewSize(), CRect(50, 60, 50 + w, 60 + hh));
}

TEST(DialogBuilder, RowsWithoutAControlLeaveTheArrayAlone) {
    // None of these rows is stored. The two check boxes lack text, the edit and label rows carry
    // tag -1, and kind 99 is unknown.
    static const dialog_option_t rows[] = {
        {0, 1, "", 0, 0, 100, 16},        // check box without a title: nothing
        {0, 2, nullptr, 0, 20, 100, 16},  // nor without any text
        {8, -1, "free text", 0, 40, 100, 20},
        {5, -1, "untagged label", 0, 60, 100, 20},
        {99, 3, "skipped", 0, 80, 10, 10},
    };
    Dialog d(rows, 5);
    for (int i = 0; i < 32; i++) EXPECT_EQ(d.controls[i], Dialog::sentinel()) << i;
    // The two tag -1 rows still make their views; they are only kept out of the array.
    ASSERT_EQ(d.box->getNbViews(), 2);
    EXPECT_TRUE(d.box->getView(0)->isTypeOf("CTextEdit"));
    EXPECT_STREQ(static_cast<CTextEdit*>(d.box->getView(0))->getText(), "free text");

    // Nothing to build: no crash, no views.
    buildDialog(d.box, &d.log, d.controls, nullptr, 3);
    buildDialog(d.box, &d.log, d.controls, rows, 0);
    buildDialog(nullptr, &d.log, d.controls, rows, 5);
    EXPECT_EQ(d.box->getNbViews(), 2);
}

TEST(DialogBuilder, ControlsGetTheTableLook) {
    static const dialog_option_t rows[] = {
        {0, 0, "Cross", 0, 0, 100, 16},   {5, 1, "a", 0, 20, 100, 20},  {6, 2, "b", 0, 40, 100, 20},
        {9, 3, "c", 0, 60, 100, 20},      {10, 4, "d", 0, 80, 100, 20}, {11, 5, "e", 0, 100, 100, 20},
        {13, 6, "f", 0, 120, 100, 20},    {8, 7, "g", 0, 140, 100, 20}, {4, 8, "h", 0, 160, 100, 20},
        {3, 9, "i", 0, 180, 100, 20},
    };
    Dialog d(rows, 10);

    auto* box = static_cast<CCheckBox*>(d.controls[0]);
    EXPECT_EQ(box->getStyle(), int32_t(CCheckBox::kDrawCrossBox));
    EXPECT_EQ(box->getBoxFillColor(), CColor(60, 60, 60));
    EXPECT_EQ(box->getBoxFrameColor(), CColor(60, 60, 60));
    EXPECT_EQ(box->getCheckMarkColor(), CColor(130, 130, 130));
    EXPECT_EQ(box->getFontColor(), CColor(220, 220, 220));
    EXPECT_EQ(box->getFont()->getName(), "Verdana");
    EXPECT_EQ(box->getFont()->getSize(), 12);

    struct LabelLook {
        int tag;
        CHoriTxtAlign align;
        CColor back;
        CColor text;
        const CFontDesc* font;  // null: the label's own default
    };
    // Tags 2 to 6 are rows of kinds 6, 9, 10, 11 and 13. Each of these labels is transparent with
    // an invisible frame and differs only in alignment, text colour and font size.
    const LabelLook looks[] = {
        {2, kLeftText, kTransparentCColor, CColor(230, 230, 230), kNormalFontSmall},
        {3, kLeftText, kTransparentCColor, CColor(240, 240, 240), kNormalFontVeryBig},
        {4, kLeftText, kTransparentCColor, CColor(240, 240, 240), kNormalFontBig},
        {5, kRightText, kTransparentCColor, CColor(240, 240, 240), nullptr},
        {6, kCenterText, kTransparentCColor, CColor(230, 230, 230), kNormalFontSmall},
    };
    for (const LabelLook& l : looks) {
        SCOPED_TRACE(l.tag);
        auto* label = static_cast<CTextLabel*>(d.controls[l.tag]);
        EXPECT_EQ(label->getHoriAlign(), l.align);
        EXPECT_EQ(label->getBackColor(), l.back);
        // Only the frame colour's alpha is checked, so any fully transparent frame colour passes.
        EXPECT_EQ(label->getFrameColor().alpha, 0);
        EXPECT_EQ(label->getFontColor(), l.text);
        if (l.font) {
            EXPECT_EQ(label->getFont()->getSize(), l.font->getSize());
        }
    }
    // Kind 5 is the one label with an opaque back and a visible frame, centred and set in Verdana.
    auto* framed = static_cast<CTextLabel*>(d.controls[1]);
    EXPECT_EQ(framed->getHoriAlign(), kCenterText);
    EXPECT_EQ(framed->getBackColor(), CColor(40, 40, 40));
    EXPECT_EQ(framed->getFrameColor(), CColor(60, 60, 60));
    EXPECT_EQ(framed->getFont()->getName(), "Verdana");

    auto* edit = static_cast<CTextEdit*>(d.controls[7]);
    // The field reports each change as it is typed, yet building the dialog must neither give it
    // focus nor start editing.
    EXPECT_TRUE(edit->getImmediateTextChange());
    EXPECT_EQ(d.frame->getFocusView(), nullptr) << "the field does not take the keyboard by itself";
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(edit->getHoriAlign(), kLeftText);
    EXPECT_EQ(edit->getBackColor(), CColor(32, 32, 32));

    auto* hover = static_cast<MyTextButton*>(d.controls[8]);
    EXPECT_EQ(hover->getGradient()->getStartColor(), CColor(50, 50, 50));
    EXPECT_EQ(hover->getGradientHighlighted()->getStartColor(), CColor(37, 37, 37));
    EXPECT_EQ(hover->getTextColor(), CColor(200, 200, 200));
    EXPECT_FLOAT_EQ(hover->getAlphaValue(), 1.f);
    // The hover button is fully opaque, while the kind 3 button is drawn at 0.9 alpha.
    EXPECT_FLOAT_EQ(d.controls[9]->getAlphaValue(), 0.9f);
}

TEST(DialogBuilder, TextButtonReportsPressAndReleaseWhereverTheMouseWent) {
    static const dialog_option_t rows[] = {{3, 4, "Analyze", 10, 10, 60, 20}};
    GestureEditor editor;
    Dialog d(rows, 1, &editor);
    CFrame* f = d.frame;

    // Released far outside: the click still counts.
    f->platformOnMouseDown(CPoint(20, 20), CButtonState(kLButton));
    f->platformOnMouseMoved(CPoint(300, 300), CButtonState(kLButton));
    f->platformOnMouseUp(CPoint(300, 300), CButtonState(kLButton));
    EXPECT_EQ(d.log.heard, (std::vector<Log::Entry>{{4, 1.f}, {4, 0.f}}));
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 4", "end 4"}));

    // Only the left button clicks it.
    d.log.heard.clear();
    CPoint p(20, 20);
    // Called on the control itself rather than through the frame, a right-button press is not
    // handled and reports nothing.
    EXPECT_EQ(d.controls[4]->onMouseDown(p, CButtonState(kRButton)), kMouseEventNotHandled);
    EXPECT_TRUE(d.log.heard.empty());
}

TEST(DialogBuilder, HoverButtonLightensUnderTheMouse) {
    static const dialog_option_t rows[] = {{4, 0, "OK", 10, 10, 60, 20}};
    Dialog d(rows, 1);
    auto* b = static_cast<MyTextButton*>(d.controls[0]);
    // Hovering with no button held lightens the gradient to 55 and 40, and moving away restores 50
    // and 37.
    d.frame->platformOnMouseMoved(CPoint(20, 20), CButtonState());
    EXPECT_EQ(b->getGradient()->getStartColor(), CColor(55, 55, 55));
    EXPECT_EQ(b->getGradient()->getEndColor(), CColor(40, 40, 40));
    d.frame->platformOnMouseMoved(CPoint(200, 200), CButtonState());
    EXPECT_EQ(b->getGradient()->getStartColor(), CColor(50, 50, 50));
    EXPECT_EQ(b->getGradient()->getEndColor(), CColor(37, 37, 37));
}

TEST(DialogBuilder, SpinBoxShowsPercentUntilGivenAText) {
    static const dialog_option_t rows[] = {{14, 0, "", 10, 10, 48, 20}};
    Dialog d(rows, 1);
    auto* spin = static_cast<CMySpinBox*>(d.controls[0]);
    EXPECT_STREQ(spin->getText(), "50 %") << "until first drawn";

    struct Case {
        float value;
        const char* shown;
    };
    // invalid then updateDirtyRegion forces a redraw, and the redraw must leave the view clean.
    // The value is shown as a whole percent with the fraction dropped, so 0.426 shows 42 %.
    for (Case c : {Case{0.426f, "42 %"}, Case{0.f, "0 %"}, Case{1.f, "100 %"}}) {
        spin->setValue(c.value);
        spin->invalid();
        d.frame->updateDirtyRegion();
        EXPECT_STREQ(spin->getText(), c.shown);
        EXPECT_FALSE(spin->isDirty());
    }

    // Once a text is set, it is shown whatever the value.
    spin->setText("1/16");
    for (float v : {0.1f, 0.9f}) {
        spin->setValue(v);
        spin->invalid();
        d.frame->updateDirtyRegion();
        EXPECT_STREQ(spin->getText(), "1/16");
    }
    // Too long a text is cut, not overrun.
    std::string longText(400, 'x');
    spin->setText(longText.c_str());
    // A 400 character text keeps only its first 255 characters, and a null text reads back as
    // empty.
    EXPECT_EQ(std::string(spin->getText()), longText.substr(0, 255));
    spin->setText(nullptr);
    EXPECT_STREQ(spin->getText(), "");

    // It turns like a knob.
    spin->setValue(0.f);
    // A wheel step of 1 over the spin box raises its value from 0.
    d.frame->platformOnWheel(CPoint(20, 20), 1.f, CButtonState());
    EXPECT_GT(spin->getValue(), 0.f);
}
