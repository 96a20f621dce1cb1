// File names whose extension is written in another case, picked through the
// editor's menus: "Import Rebirth Patterns" hands SONG.RBS and Mixed.Ph to
// their readers (the bank then exported shows it) and a name no reader takes
// alerts as a failed import, as does a bank with no whole pattern; the
// pattern library and the skin menu list Bass.PAT and Dark.SKN, and picking
// one loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "coffscreenplatformframe.h"
#include "editorrig.h"
#include "foreignfiles.h"
#include "mycontrols.h"
#include "vstgui.h"
#include "zuz303.h"

namespace {

// A pick through the popup, as the user makes it.
bool pick(Zuz303Gui* gui, COptionMenu* root, const std::vector<int32_t>& path)
{
    auto* platform = dynamic_cast<COffscreenPlatformFrame*>(gui->getFrame()->getPlatformFrame());
    if (!platform)
        return false;
    platform->queuePopupChoice(path);
    return root->popup();
}

int alertsWith(const ScriptedDesktop& desktop, const std::string& text)
{
    int n = 0;
    for (const auto& c : desktop.calls)
        n += c.kind == "alert" && c.text.find(text) != std::string::npos;
    return n;
}

// Line 2 of a bank file: pattern 0's first step.
std::string firstStep(const std::string& path)
{
    std::ifstream in(path);
    std::string marker, step;
    std::getline(in, marker);
    std::getline(in, step);
    return step;
}

constexpr int kImportRebirth = 23, kExportPatterns = 22;

// PATTERN, "Import Rebirth Patterns", the file; then PATTERN, "Export
// patterns": the exported bank's first step.
std::string importThenExport(InstalledData& data, const std::string& chosen)
{
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    EXPECT_TRUE(gui->open(nullptr));
    if (!chosen.empty()) {
        data.desktop.chosenPaths.push_back({chosen});
        EXPECT_TRUE(pick(gui, gui->getPatternMenu(), {kImportRebirth}));
    }
    const std::string bank = data.folder.file("exported.pat");
    data.desktop.chosenPaths.push_back({bank});
    EXPECT_TRUE(pick(gui, gui->getPatternMenu(), {kExportPatterns}));
    gui->close();
    return firstStep(bank);
}

TEST(FileCase, ImportRebirthPatternsTakesEveryCaseAndAlertsWhenNoReaderTakesIt)
{
    InstalledData data;
    const std::string untouched = importThenExport(data, "");
    ASSERT_FALSE(untouched.empty());
    const struct {
        const char* name;
        std::string bytes;
        const char* firstStep;  // null: the bank as it was, and an alert
    } rows[] = {
        {"bank.ph", phoscyonBank(8), "g#3 1 0 0"},
        {"Mixed.Ph", phoscyonBank(8), "g#3 1 0 0"},
        {"BANK.PH", phoscyonBank(8), "g#3 1 0 0"},
        {"SONG.RBS", rebirthSong(3), "d#3 1 0 0"},
        {"Song.Rbs", rebirthSong(3), "d#3 1 0 0"},
        {"notes", phoscyonBank(8), nullptr},
        {"bank.ph.txt", phoscyonBank(8), nullptr},
        {"EMPTY.RBS", "not a song", nullptr},
        // Opened, but no whole pattern in it.
        {"empty.ph", "", nullptr},
        {"words.ph", "not a bank\n", nullptr},
        {"cut.ph", phoscyonBank(8).substr(0, 100), nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        data.folder.write(r.name, r.bytes);
        data.desktop.calls.clear();
        const std::string exported = importThenExport(data, data.folder.file(r.name));
        EXPECT_EQ(exported, r.firstStep ? r.firstStep : untouched);
        EXPECT_EQ(alertsWith(data.desktop, "Could not import \"" + data.folder.file(r.name) + "\"."),
                  r.firstStep ? 0 : 1);
    }
}

TEST(FileCase, TheLibraryAndTheSkinMenuListAndLoadOtherCases)
{
    InstalledData data;
    Zuz303Pattern bass;
    bass.setLength(5);
    bass.StoreNote(0, step_t{7, kStepGate | kStepAccent});
    data.folder.write("Patterns/Bass.PAT", "");
    ASSERT_TRUE(bass.Save(data.folder.file("Patterns/Bass.PAT").c_str(), nullptr, nullptr));
    data.folder.write("Patterns/Lead.pat", "");
    data.folder.write("Dark.SKN", "BACKGROUND \"BeautifulScreen2/background.png\", 0, 0, 300, 200\n");
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_TRUE(gui->open(nullptr));

    CMyOptionMenu* library = gui->getPatchMenu();
    ASSERT_EQ(library->getNbEntries(), 7);
    EXPECT_STREQ(library->getEntry(5)->getTitle(), "Bass");
    EXPECT_STREQ(library->getEntry(6)->getTitle(), "Lead");
    ASSERT_TRUE(pick(gui, library, {5}));
    EXPECT_EQ(e->engine->getCurrentPatternPtr()->getLength(), 5);
    EXPECT_EQ(e->engine->getCurrentPatternPtr()->FetchNote(0).flags, kStepGate | kStepAccent);
    EXPECT_EQ(std::string(e->engine->getCurrentPatchFilename()), data.folder.file("Patterns/Bass.PAT"));

    CMyOptionMenu* skins = gui->getSkinMenu();
    int dark = -1;
    for (int i = 0; i < skins->getNbEntries(); ++i)
        if (std::string(skins->getEntry(i)->getTitle()) == "Dark")
            dark = i;
    ASSERT_GE(dark, 0);
    gui->setSkinShowDialog(0);
    ASSERT_TRUE(pick(gui, gui->getOptionMenu(), {14, dark}));
    EXPECT_STREQ(gui->getSkinName(), "Dark");
    // The next window is Dark's.
    gui->close();
    ASSERT_TRUE(gui->open(nullptr));
    EXPECT_EQ(gui->getFrame()->getWidth(), 300);
    gui->close();
}

}  // namespace
