// The editor's option menu: the entry limit, sorting by title from a
// position, the state without a chosen entry, and what a popup pick reports.
#include <cmath>
#include <string>

#include "mycontrols_menu.h"
#include "guitest.h"

namespace {

// Collects entry titles in index order so that tests can compare the order the menu holds after
// sorting.
std::vector<std::string> titles(const COptionMenu* menu) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < menu->getNbEntries(); i++) out.push_back(menu->getEntry(i)->getTitle());
    return out;
}

struct MenuRig {
    MenuRig() : window(300, 300) {
        root = new CMyOptionMenu(CRect(10, 10, 60, 30), &rootHeard, 111, nullptr, nullptr, 512);
        window->addView(root);
    }
    // The patch menu's shape: five fixed entries, then files and a folder.
    CMyOptionMenu* fillLikePatchMenu() {
        for (const char* t : {"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-", "b"}) root->addEntry(t, -1);
        auto* folder = new CMyOptionMenu(CRect(), &folderHeard, 111, nullptr, nullptr, 0);
        folder->addEntry("x.pat", -1);
        EXPECT_TRUE(root->addEntry(folder, "a"));
        // After `addEntry` the entry keeps its own reference, so the returned `folder` pointer
        // stays valid for as long as the root holds it.
        folder->forget();  // the entry holds it now
        root->addEntry("C", -1);
        return folder;
    }
    TestFrame window;
    RecordingListener rootHeard, folderHeard;
    CMyOptionMenu* root;
};

}  // namespace

// Filling `kMaxEntries - 1` text entries plus one folder reaches the limit exactly. Both kinds of
// entry are refused after that, and the refused folder takes no extra reference, so its count
// stays at 2.
TEST(CMyOptionMenu, RefusesEntriesPastTheLimit) {
    MenuRig rig;
    for (int i = 0; i < CMyOptionMenu::kMaxEntries - 1; i++)
        ASSERT_TRUE(rig.root->addEntry(("entry " + std::to_string(i)).c_str(), -1));
    auto* sub = new CMyOptionMenu(CRect(), nullptr, 0);
    EXPECT_TRUE(rig.root->addEntry(sub, "last"));  // the 1024th
    EXPECT_FALSE(rig.root->addEntry("one more", -1));
    EXPECT_FALSE(rig.root->addEntry(sub, "one more folder"));
    EXPECT_EQ(rig.root->getNbEntries(), CMyOptionMenu::kMaxEntries);
    EXPECT_STREQ(rig.root->getEntry(CMyOptionMenu::kMaxEntries - 1)->getTitle(), "last");
    EXPECT_EQ(sub->getNbReference(), 2);  // ours and the one entry's
    EXPECT_EQ(rig.root->getSubMenuCount(), 1);
    sub->forget();
}

// Order is by byte value: capitals come before lowercase ("C" before "a"), and "-" and digits come
// before letters, with "1" ahead of "10" as its prefix. A start position at or past the entry
// count leaves the order as it is.
TEST(CMyOptionMenu, SortOrdersByteWiseFromAPosition) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int32_t from;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"capitals first", {"b", "a", "C"}, 0, {"C", "a", "b"}},
        {"the head keeps its place", {"z", "y", "b", "a"}, 2, {"z", "y", "a", "b"}},
        {"from past the entries: nothing", {"b", "a", "C"}, 5, {"b", "a", "C"}},
        {"from at the end: nothing", {"b", "a"}, 2, {"b", "a"}},
        {"separators and digits sort before letters", {"b", "-", "10", "1"}, 0, {"-", "1", "10", "b"}},
    };
    for (const Case& c : cases) {
        MenuRig rig;
        for (const std::string& t : c.before) rig.root->addEntry(t.c_str(), -1);
        rig.root->sort(c.from);
        EXPECT_EQ(titles(rig.root), c.after) << c.name;
    }
}

// After the sort, `getSubMenuOf` follows the folder to its new index 6, while `getSubMenu(n)`
// still counts folders in order (folder 0 is `folder`).
TEST(CMyOptionMenu, SortedFolderKeepsItsSubMenuAndPicksFollowTheNewOrder) {
    MenuRig rig;
    CMyOptionMenu* folder = rig.fillLikePatchMenu();
    rig.root->unselectEntry();
    rig.root->sort(5);
    EXPECT_EQ(titles(rig.root), (std::vector<std::string>{"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-",
                                                          "C", "a", "b"}));
    EXPECT_TRUE(rig.root->getEntry(2)->isSeparator());
    EXPECT_TRUE(rig.root->getEntry(4)->isSeparator());
    EXPECT_EQ(rig.root->getSubMenuOf(6), folder);
    EXPECT_EQ(rig.root->getSubMenuOf(7), nullptr);
    EXPECT_EQ(rig.root->getSubMenu(0), folder);
    EXPECT_EQ(rig.root->getSubMenu(1), nullptr);
    EXPECT_EQ(rig.root->getSubMenuCount(), 1);

    // What the popup shows is the sorted order: a pick reports its new place.
    rig.window.platform->queuePopupChoice({5});
    rig.window.platform->queuePopupChoice({6, 0});
    EXPECT_TRUE(rig.root->popup());
    EXPECT_EQ(rig.rootHeard.all(), std::vector<float>{5});
    EXPECT_STREQ(rig.root->getCurrent()->getTitle(), "C");
    EXPECT_TRUE(rig.root->popup());
    EXPECT_EQ(rig.folderHeard.all(), std::vector<float>{0});
    EXPECT_EQ(rig.rootHeard.all().size(), 1u);
}

// `setSubMenu` counts folders, not entries. With the head at 0–4, "b" 5, "a" 6, "C" 7 and "d" 8,
// folder 1 is "d", so entry 8 now shows the replacement.
TEST(CMyOptionMenu, SetSubMenuReplacesTheNthFolder) {
    MenuRig rig;
    CMyOptionMenu* first = rig.fillLikePatchMenu();
    auto* second = new CMyOptionMenu(CRect(), nullptr, 0);
    rig.root->addEntry(second, "d");
    second->forget();
    auto* replacement = new CMyOptionMenu(CRect(), &rig.folderHeard, 0);
    replacement->addEntry("y.pat", -1);

    rig.root->setSubMenu(1, replacement);
    EXPECT_EQ(rig.root->getSubMenu(0), first);
    EXPECT_EQ(rig.root->getSubMenu(1), replacement);
    EXPECT_EQ(rig.root->getSubMenuCount(), 2);
    EXPECT_EQ(rig.root->getSubMenuOf(8), replacement) << "the entry shows the new folder";
    EXPECT_EQ(replacement->getNbReference(), 2) << "ours and the entry's";

    // Past the folders, before them or without a menu: nothing changes.
    for (int32_t index : {2, -1, CMyOptionMenu::kMaxEntries}) rig.root->setSubMenu(index, replacement);
    rig.root->setSubMenu(0, nullptr);
    EXPECT_EQ(rig.root->getSubMenu(0), first);
    EXPECT_EQ(rig.root->getSubMenu(1), replacement);
    EXPECT_EQ(rig.root->getSubMenu(2), nullptr);
    EXPECT_EQ(rig.root->getSubMenuCount(), 2);
    EXPECT_EQ(replacement->getNbReference(), 2);
    replacement->forget();
}

// Removing all entries also drops the folder count to 0. The second `sort(5)` reorders only "z"
// and "m" and leaves the refilled head in place.
TEST(CMyOptionMenu, RebuildAfterRemovingAllSortsOnlyTheNewEntries) {
    // The editor empties and refills its pattern library menu after a save.
    MenuRig rig;
    rig.fillLikePatchMenu();
    rig.root->sort(5);
    rig.root->removeAllEntry();
    EXPECT_EQ(rig.root->getSubMenuCount(), 0);
    for (const char* t : {"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-", "z", "m"})
        rig.root->addEntry(t, -1);
    rig.root->sort(5);
    EXPECT_EQ(titles(rig.root),
              (std::vector<std::string>{"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-", "m", "z"}));
    EXPECT_EQ(rig.root->getSubMenu(0), nullptr);
}

TEST(CMyOptionMenu, ValueOutsideTheEntriesIsIgnoredAndUnselectLeavesNone) {
    MenuRig rig;
    for (const char* t : {"one", "two", "three"}) rig.root->addEntry(t, -1);
    rig.root->setValue(1);
    rig.window.redraw();
    // Negative values, the entry count (3), huge values and NaN are ignored. Index 1 stays chosen
    // and nothing is marked for redraw.
    for (float v : {-1.f, 3.f, 1e9f, -1e9f, std::nanf("")}) {
        rig.root->setValue(v);
        EXPECT_EQ(rig.root->getValue(), 1.f) << v;
        EXPECT_EQ(rig.root->getCurrentIndex(), 1) << v;
        EXPECT_FALSE(rig.root->isDirty()) << v;
    }
    rig.root->setValue(2);
    EXPECT_EQ(rig.root->getCurrentIndex(), 2);
    EXPECT_TRUE(rig.root->isDirty());
    // `unselectEntry` leaves value -1 and no current entry. None of these `setValue` calls reaches
    // the listener.
    rig.root->unselectEntry();
    EXPECT_EQ(rig.root->getValue(), -1.f);
    EXPECT_EQ(rig.root->getCurrent(), nullptr);
    rig.root->setValue(-1);
    EXPECT_EQ(rig.root->getValue(), -1.f);
    EXPECT_TRUE(rig.rootHeard.all().empty());
}

// In check style, choosing entry 1 marks it, and choosing it again clears the mark. Style 0 never
// marks anything, and entry 0 stays unmarked in both styles.
TEST(CMyOptionMenu, CheckStyleFlipsTheChosenEntrysMark) {
    for (int32_t style : {0, int32_t(COptionMenu::kCheckStyle)}) {
        MenuRig rig;
        rig.root->setStyle(style);
        for (const char* t : {"one", "two"}) rig.root->addEntry(t, -1);
        rig.root->setValue(1);
        EXPECT_EQ(rig.root->isCheckEntry(1), style != 0) << style;
        rig.root->setValue(1);
        EXPECT_FALSE(rig.root->isCheckEntry(1)) << style;
        EXPECT_FALSE(rig.root->isCheckEntry(0)) << style;
    }
}

// Paths and entry titles keep only their first 255 characters, so a 256-byte buffer holds the path
// with its terminator. The buffer overload returns the same pointer as `getPath()`.
TEST(CMyOptionMenu, TextsAndPathsAreCutAt255) {
    MenuRig rig;
    const std::string longText(300, 'p');
    rig.root->setPath(longText.c_str());
    EXPECT_EQ(std::string(rig.root->getPath()), longText.substr(0, 255));
    char out[256];
    EXPECT_EQ(rig.root->getPath(out), rig.root->getPath());
    EXPECT_STREQ(out, rig.root->getPath());
    rig.root->addEntry(longText.c_str(), -1);
    EXPECT_EQ(std::string(rig.root->getEntry(0)->getTitle()), longText.substr(0, 255));
    rig.root->setEntry(0, "renamed");
    // Index 1 (past the only entry) and index -1 have no entry, so these renames change nothing.
    rig.root->setEntry(1, "nothing there");
    rig.root->setEntry(-1, "nothing there");
    EXPECT_EQ(titles(rig.root), std::vector<std::string>{"renamed"});
}

// The observer runs while the platform shows the popup, and `isPopup` is true only then. An empty
// choice makes `popup()` return false. The point (30, 20) lies inside the menu rect, yet nothing
// is drawn there.
TEST(CMyOptionMenu, KnowsWhenItIsPoppedUpAndDrawsNothing) {
    MenuRig rig;
    rig.root->addEntry("one", -1);
    rig.root->setValue(0);
    bool duringPopup = false;
    rig.window.platform->setPopupObserver([&](COptionMenu* m) { duringPopup = m == rig.root && rig.root->isPopup(); });
    rig.window.platform->queuePopupChoice({});
    EXPECT_FALSE(rig.root->isPopup());
    EXPECT_FALSE(rig.root->popup());
    EXPECT_TRUE(duringPopup);
    EXPECT_FALSE(rig.root->isPopup());
    // A plain option menu would show its background and title here.
    EXPECT_EQ(rig.window.pixel(30, 20).alpha, 0);
}

// The copy keeps the path and titles, and shares the very same folder object rather than a copy of
// it.
TEST(CMyOptionMenu, CopiesKeepPathEntriesAndClass) {
    MenuRig rig;
    CMyOptionMenu* folder = rig.fillLikePatchMenu();
    rig.root->setPath("/data/Patterns");
    auto* copy = static_cast<CMyOptionMenu*>(rig.root->newCopy());
    EXPECT_TRUE(copy->isTypeOf("CMyOptionMenu"));
    EXPECT_TRUE(copy->isTypeOf("COptionMenu"));
    EXPECT_STREQ(copy->getPath(), "/data/Patterns");
    EXPECT_EQ(titles(copy), titles(rig.root));
    EXPECT_EQ(copy->getSubMenu(0), folder);
    copy->forget();
}
