// "Gui.ini": file texts read into the editor's settings, checked where read,
// and written back in the fixed form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editorrig.h"

namespace {

// The values each getter is expected to report when the text sets nothing, so a case names only
// what it changes; installed is what isInstalled reports.
struct Settings {
    bool installed = true;
    std::string skin = "BeautifulScreen2";
    int skinShowDialog = 1, clearConfirm = 0, auditionNotes = 1, knobMode = 2, knobSensitivity = 300;
    int functionButton1 = -1, functionButton2 = -1, useKeyboard = 0, programmingMode = 0;
};

// A null text means no Gui.ini is written; the "shipped file" and "a skin name too long is
// refused" rows get their texts in the loop, picked by name.
struct Case {
    const char* name;
    const char* text;  // null: no file
    Settings expected;
};

// Starts from the defaults and applies one change; the captureless lambdas in the table convert to
// this function pointer.
Settings with(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

// The exact text WriteGuiConfig must produce for a given set of settings. It has no UseKeyboard or
// ProgrammingMode line, so those two are checked only as read.
std::string written(const Settings& s)
{
    return "; ZOX2 GUI configuration\n"
           "; Value of \"\" means default (built-in) skin\n"
           "Skin = \"" + s.skin + "\"\n"
           "SkinShowDialog = " + std::to_string(s.skinShowDialog) + "\n"
           "ClearConfirm = " + std::to_string(s.clearConfirm) + "\n"
           "AuditionNotes = " + std::to_string(s.auditionNotes) + "\n"
           "KnobMode = " + std::to_string(s.knobMode) + "\n"
           "KnobSensitivity = " + std::to_string(s.knobSensitivity) + "\n"
           ";\n"
           "FunctionButton1 = " + std::to_string(s.functionButton1) + "\n"
           "FunctionButton2 = " + std::to_string(s.functionButton2) + "\n";
}

// A 300-character skin name; its case expects the default skin to remain.
const std::string kLongName(300, 'n');

// Reads the Gui.ini kept in the source tree. If the file cannot be opened, the result is an empty
// string.
std::string readShipped()
{
    std::ifstream in(std::string(ZOX2_SOURCE_DIR) + "/data/Gui.ini");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Worked values: KnobSensitivity 0 becomes 1 and 9999 becomes 5000, while KnobMode 7 or -1 and
// FunctionButton 99, 1, -2 or 0 keep their defaults. UseKeyboard 3 reads as 1 and ProgrammingMode
// 2 as 0, so only the low bit counts. "0x1" reads as 1.
const Case kCases[] = {
    {"missing file", nullptr, with([](Settings& s) { s.installed = false; })},
    {"shipped file", nullptr, Settings{}},  // replaced by data/Gui.ini below
    {"every key", "Skin = \"Acid House\"\nSkinShowDialog = 0\nClearConfirm = 1\nAuditionNotes = 0\nKnobMode = 1\n"
                  "KnobSensitivity = 750\nFunctionButton1 = 2\nFunctionButton2 = 26\nUseKeyboard = 1\n"
                  "ProgrammingMode = 1\n",
     with([](Settings& s) {
         s.skin = "Acid House", s.skinShowDialog = 0, s.clearConfirm = 1, s.auditionNotes = 0, s.knobMode = 1;
         s.knobSensitivity = 750, s.functionButton1 = 2, s.functionButton2 = 26, s.useKeyboard = 1;
         s.programmingMode = 1;
     })},
    {"case, comments and spacing", "  ; a comment\n\t; another = 5\nskin = \"Other\"\nKNOBMODE = 0\nauditionnotes=0\n"
                                   "ClearConfirm =1\n",
     with([](Settings& s) { s.skin = "Other", s.knobMode = 0, s.auditionNotes = 0, s.clearConfirm = 1; })},
    {"bad numbers keep the setting", "KnobMode = x\nClearConfirm = abc\nKnobSensitivity = lots\nSkin = NoQuotes\n"
                                     "AuditionNotes =\nSkinShowDialog = 0\n",
     with([](Settings& s) { s.skinShowDialog = 0; })},
    {"out-of-range values", "KnobMode = 7\nFunctionButton1 = 99\nFunctionButton2 = 1\nKnobSensitivity = 0\n",
     with([](Settings& s) { s.knobSensitivity = 1; })},
    {"more out-of-range values", "KnobMode = -1\nKnobSensitivity = 9999\nFunctionButton1 = -2\nFunctionButton2 = 0\n",
     with([](Settings& s) { s.knobSensitivity = 5000; })},
    {"single bits", "UseKeyboard = 3\nProgrammingMode = 2\n",
     with([](Settings& s) { s.useKeyboard = 1, s.programmingMode = 0; })},
    {"empty skin name", "Skin = \"\"\n", with([](Settings& s) { s.skin = ""; })},
    {"unknown keys and hex", "Colour = blue\nClearConfirm = 0x1\nWindow = 3 4\n",
     with([](Settings& s) { s.clearConfirm = 1; })},
    {"a skin name too long is refused", nullptr, Settings{}},  // text built below
};

// Each case gets its own folder. The editor reads the file when constructed and writes the fixed
// form on request and again as it goes. A second editor must then read back the same settings.
TEST(GuiIni, RoundTrips)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        std::string text = c.text ? c.text : "";
        if (std::string(c.name) == "shipped file")
            text = readShipped();
        if (std::string(c.name) == "a skin name too long is refused")
            text = "Skin = \"" + kLongName + "\"\nClearConfirm = 0\n";
        // An empty text writes no file, which is the "missing file" case, where isInstalled
        // reports false.
        if (!text.empty())
            folder.write("Gui.ini", text);

        // The block ends the first editor before the checks that follow it, so they read what its
        // destruction wrote.
        Settings got;
        {
            // Constructing the editor is what reads the folder's Gui.ini; no other call is made
            // before the getters.
            Zuz303Gui gui(nullptr);
            got.installed = gui.isInstalled();
            got.skin = gui.getSkinName();
            got.skinShowDialog = gui.getSkinShowDialog();
            got.clearConfirm = gui.getClearConfirm();
            got.auditionNotes = gui.getAuditionNotes();
            got.knobMode = gui.getGuiKnobMode();
            got.knobSensitivity = (int)gui.getKnobSensitivity();
            got.functionButton1 = gui.getFunctionButton(1);
            got.functionButton2 = gui.getFunctionButton(2);
            got.useKeyboard = gui.getUseKeyboard();
            got.programmingMode = gui.getProgrammingMode();
            EXPECT_EQ(got.installed, c.expected.installed);
            EXPECT_EQ(got.skin, c.expected.skin);
            EXPECT_EQ(got.skinShowDialog, c.expected.skinShowDialog);
            EXPECT_EQ(got.clearConfirm, c.expected.clearConfirm);
            EXPECT_EQ(got.auditionNotes, c.expected.auditionNotes);
            EXPECT_EQ(got.knobMode, c.expected.knobMode);
            EXPECT_EQ(got.knobSensitivity, c.expected.knobSensitivity);
            EXPECT_EQ(got.functionButton1, c.expected.functionButton1);
            EXPECT_EQ(got.functionButton2, c.expected.functionButton2);
            EXPECT_EQ(got.useKeyboard, c.expected.useKeyboard);
            EXPECT_EQ(got.programmingMode, c.expected.programmingMode);
            // The relative name lands in the temporary folder. The text must be the fixed form
            // whatever the input looked like, comments and unknown keys included.
            ASSERT_TRUE(gui.WriteGuiConfig("Gui.ini"));
            EXPECT_EQ(folder.read("Gui.ini"), written(c.expected));
        }
        // The editor that goes writes the same again, and a new one reads it back alike.
        EXPECT_EQ(folder.read("Gui.ini"), written(c.expected));
        Zuz303Gui again(nullptr);
        // Installed even in the "missing file" case, because the first editor wrote a Gui.ini.
        EXPECT_TRUE(again.isInstalled());
        EXPECT_EQ(again.getSkinName(), c.expected.skin);
        EXPECT_EQ(again.getFunctionButton(2), c.expected.functionButton2);
    }
}

// Reset changes only the settings in memory: the file still holds the KnobMode = 0 it was given.
TEST(GuiIni, ResetRestoresEveryDefaultWithoutWriting)
{
    TempDataFolder folder;
    folder.write("Gui.ini", "Skin = \"X\"\nKnobMode = 0\nClearConfirm = 1\nFunctionButton1 = 3\n");
    Zuz303Gui gui(nullptr);
    ASSERT_EQ(gui.getGuiKnobMode(), 0);
    gui.ResetGuiConfig();
    EXPECT_STREQ(gui.getSkinName(), "BeautifulScreen2");
    EXPECT_EQ(gui.getGuiKnobMode(), 2);
    EXPECT_EQ(gui.getClearConfirm(), 0);
    EXPECT_EQ(gui.getFunctionButton(1), -1);
    EXPECT_NE(folder.read("Gui.ini").find("KnobMode = 0"), std::string::npos);
}

// A plain file named "blocker" stands where a folder would have to be, so "blocker/Gui.ini" cannot
// be created. Neither the failed write nor the failed read of a missing file changes the
// ClearConfirm = 1 read at construction.
TEST(GuiIni, AnUnwritableFolderFailsQuietly)
{
    TempDataFolder folder;
    folder.write("Gui.ini", "ClearConfirm = 1\n");
    folder.write("blocker", "a file where a folder would have to be");
    Zuz303Gui gui(nullptr);
    EXPECT_FALSE(gui.WriteGuiConfig("blocker/Gui.ini"));
    EXPECT_FALSE(gui.ReadGuiConfig("Missing.ini"));
    EXPECT_EQ(gui.getClearConfirm(), 1);
}

}  // namespace
