/*
 * Exercises option menus built as a root with one sub-menu entry, a separator and two plain
 * entries. Each test builds a fresh MenuRig, then either queries and edits entries directly or
 * drives popup() through the test platform. The platform answers each popup with the next queued
 * path of entry indices, and it cancels when the queue is empty. The checks follow which listener,
 * dependent and editor hear a choice, and how the shared sub-menu's reference count moves as
 * copies come and go.
 */
#include "guitest.h"

namespace {

// The root's entries end up as 0 sub-menu, 1 separator, 2 Copy and 3 Paste, and the sub-menu's as
// 0 Acid and 1 Bass. The tags 100 and 111 tell which menu reported a choice.
struct MenuRig {
    MenuRig() : frame(300, 300, &editor) {
        root = new COptionMenu(CRect(10, 10, 60, 30), &rootListener, 100);
        sub = new COptionMenu(CRect(), &subListener, 111);
        root->addEntry(sub, "Pattern library");
        sub->forget();  // the entry holds it now
        root->addEntry("-");
        root->addEntry("Copy");
        root->addEntry("Paste");
        sub->addEntry("Acid");
        sub->addEntry("Bass");
        sub->addDependent(&subDependent);
        frame->addView(root);
    }
    // subDependent is destroyed before frame, which still holds the menus, so it is taken off the
    // sub-menu first.
    ~MenuRig() { sub->removeDependent(&subDependent); }
    RecordingEditor editor;
    TestFrame frame;
    RecordingListener rootListener, subListener;
    RecordingDependent subDependent;
    COptionMenu* root;
    COptionMenu* sub;
};

}  // namespace

TEST(COptionMenuTest, EntriesSeparatorsAndSubMenus) {
    MenuRig rig;
    EXPECT_EQ(rig.root->getNbEntries(), 4);
    EXPECT_TRUE(rig.root->getEntry(1)->isSeparator());
    EXPECT_FALSE(rig.root->getEntry(2)->isSeparator());
    EXPECT_EQ(rig.root->getSubMenuOf(0), rig.sub);
    EXPECT_EQ(rig.sub->getNbReference(), 1);  // only the item's
    EXPECT_EQ(rig.root->getEntry(7), nullptr);
    EXPECT_EQ(rig.root->getEntry(-1), nullptr);
    // Check marks and the current entry.
    EXPECT_TRUE(rig.root->checkEntry(2, true));
    EXPECT_TRUE(rig.root->isCheckEntry(2));
    EXPECT_FALSE(rig.root->checkEntry(1, true));  // a separator has none
    rig.root->checkEntryAlone(3);
    EXPECT_FALSE(rig.root->isCheckEntry(2));
    EXPECT_TRUE(rig.root->isCheckEntry(3));
    EXPECT_TRUE(rig.root->setCurrent(2));
    EXPECT_STREQ(rig.root->getCurrent()->getTitle(), "Copy");
    rig.root->setValue(9);  // outside: ignored
    rig.root->setValue(-1);
    EXPECT_EQ(rig.root->getCurrentIndex(), 2);
    // A copy has its own entries over the same sub-menus.
    auto* copy = static_cast<COptionMenu*>(rig.root->newCopy());
    EXPECT_EQ(copy->getNbEntries(), 4);
    EXPECT_EQ(copy->getSubMenuOf(0), rig.sub);
    EXPECT_EQ(rig.sub->getNbReference(), 2);
    EXPECT_TRUE(copy->isCheckEntry(3));
    EXPECT_TRUE(copy->getEntry(1)->isSeparator());
    copy->getEntry(2)->setTitle("changed");
    EXPECT_STREQ(rig.root->getEntry(2)->getTitle(), "Copy");
    copy->forget();
    EXPECT_EQ(rig.sub->getNbReference(), 1);
    // Removing the separator shifts Copy and Paste down to 1 and 2. The current index stays 2,
    // which now names Paste.
    rig.root->removeEntry(1);
    EXPECT_EQ(rig.root->getNbEntries(), 3);
    EXPECT_STREQ(rig.root->getCurrent()->getTitle(), "Paste");  // the index stays
    EXPECT_TRUE(rig.rootListener.heard.empty());
}

TEST(COptionMenuTest, ScriptedChoiceReachesOnlyTheMenuThatHoldsIt) {
    MenuRig rig;
    bool sawPopup = false;
    rig.frame.platform->setPopupObserver([&](COptionMenu* m) { sawPopup = m == rig.root && m->isInPopup(); });
    // Pick "Bass" in the sub-menu, then "Paste" twice, then cancel.
    rig.frame.platform->queuePopupChoice({0, 1});
    rig.frame.platform->queuePopupChoice({3});
    rig.frame.platform->queuePopupChoice({3});
    rig.frame.platform->queuePopupChoice({});
    EXPECT_TRUE(rig.root->popup());
    EXPECT_TRUE(sawPopup);
    EXPECT_FALSE(rig.root->isInPopup());
    EXPECT_EQ(rig.subListener.values(111), std::vector<float>{1});
    EXPECT_EQ(rig.subDependent.senders, std::vector<CBaseObject*>{rig.sub});
    EXPECT_TRUE(rig.rootListener.heard.empty());
    int32_t index = -1;
    EXPECT_EQ(rig.root->getLastItemMenu(index), rig.sub);
    EXPECT_EQ(index, 1);

    EXPECT_TRUE(rig.root->popup());
    EXPECT_TRUE(rig.root->popup());  // the same entry again is told again
    EXPECT_EQ(rig.rootListener.values(100), (std::vector<float>{3, 3}));
    EXPECT_FALSE(rig.root->popup());
    EXPECT_FALSE(rig.root->popup());  // nothing queued: cancelled
    EXPECT_EQ(rig.rootListener.heard.size(), 2u);
    EXPECT_EQ(rig.subListener.heard.size(), 1u);
    EXPECT_EQ(rig.frame.platform->getPopupCount(), 5);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(COptionMenuTest, SeparatorsSubMenuTitlesAndBadPathsPickNothing) {
    MenuRig rig;
    // Each path picks nothing. 1 is the separator and {0} is the sub-menu's own title. 9 and -1
    // are outside the root, {0, 5} is outside the sub-menu, and {2, 0} reaches below a plain
    // entry.
    const std::vector<int32_t> paths[] = {{1}, {0}, {9}, {0, 5}, {2, 0}, {-1}};
    for (const auto& p : paths) {
        rig.frame.platform->queuePopupChoice(p);
        EXPECT_FALSE(rig.root->popup());
    }
    EXPECT_TRUE(rig.rootListener.heard.empty());
    EXPECT_TRUE(rig.subListener.heard.empty());
}

TEST(COptionMenuTest, ClickPopsUpAndDetachedMenuCannot) {
    MenuRig rig;
    rig.frame.platform->queuePopupChoice({2});
    EXPECT_EQ(rig.frame.down(20, 20), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    rig.frame.up(20, 20);
    EXPECT_EQ(rig.rootListener.values(100), std::vector<float>{2});
    COptionMenu loose;
    loose.addEntry("x");
    EXPECT_FALSE(loose.popup());
}
