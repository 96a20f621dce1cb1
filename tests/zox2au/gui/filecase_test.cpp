// The 32-bit editor in the Audio Unit's view, "Import Rebirth Patterns"
// picked through its pattern menu with names whose extension is written in
// another case: SONG.RBS and Mixed.Ph reach their readers (the bank then
// exported shows it), and a file the panel shows that no reader takes
// alerts as a failed import, as does a bank with no whole pattern.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "coffscreenplatformframe.h"
#include "foreignfiles.h"
#include "mycontrols.h"
#include "viewrig.h"
#include "vstgui.h"

namespace {

bool pick(Zuz303Gui* gui, COptionMenu* root, const std::vector<int32_t>& path)
{
    auto* platform = dynamic_cast<COffscreenPlatformFrame*>(gui->getFrame()->getPlatformFrame());
    if (!platform)
        return false;
    platform->queuePopupChoice(path);
    return root->popup();
}

std::string firstStep(const std::string& path)
{
    std::ifstream in(path);
    std::string marker, step;
    std::getline(in, marker);
    std::getline(in, step);
    return step;
}

constexpr int kImportRebirth = 23, kExportPatterns = 22;

struct Outcome {
    std::string firstStep;  // of the bank exported after the import
    int importAlerts = 0;
};

Outcome importThenExport(const char* name, const std::string& bytes)
{
    ViewRig rig;
    EXPECT_TRUE(rig.openView());
    ZOX2AUGui* gui = rig.editor();
    EXPECT_NE(gui, nullptr);
    if (!gui)
        return {};
    const std::string chosen = rig.data.folder.file(name ? name : "");
    if (name) {
        rig.data.folder.write(name, bytes);
        rig.data.desktop.chosenPaths.push_back({chosen});
        EXPECT_TRUE(pick(gui, gui->getPatternMenu(), {kImportRebirth}));
    }
    const std::string bank = rig.data.folder.file("exported.pat");
    rig.data.desktop.chosenPaths.push_back({bank});
    EXPECT_TRUE(pick(gui, gui->getPatternMenu(), {kExportPatterns}));
    Outcome o;
    o.firstStep = firstStep(bank);
    for (const auto& c : rig.data.desktop.calls)
        o.importAlerts += c.kind == "alert" && c.text == "Could not import \"" + chosen + "\".";
    return o;
}

TEST(VariantFileCase, ImportRebirthPatternsInTheViewTakesEveryCaseAndAlertsWhenNoReaderTakesIt)
{
    const std::string untouched = importThenExport(nullptr, "").firstStep;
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
        {"notes", phoscyonBank(8), nullptr},  // the panel shows a name without a dot
        {"EMPTY.RBS", "not a song", nullptr},
        // Opened, but no whole pattern in it.
        {"empty.ph", "", nullptr},
        {"words.ph", "not a bank\n", nullptr},
        {"cut.ph", phoscyonBank(8).substr(0, 100), nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Outcome o = importThenExport(r.name, r.bytes);
        EXPECT_EQ(o.firstStep, r.firstStep ? r.firstStep : untouched);
        EXPECT_EQ(o.importAlerts, r.firstStep ? 0 : 1);
    }
}

}  // namespace
