// The 32-bit build's alerts and file panels: the filter decides on the item's
// own name, panels through the scripted services (keep, cancel, too long,
// more than 128 files), and the desktop form against a stand-in program.
#include "desktopservices.h"
#include "macdialogs.h"
#include "programrecorder.h"
#include "testsupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// While alive, this routes the dialog services to a scripted desktop, which records each call and
// takes its answers from queued values. The destructor uninstalls it so later tests do not see it.
struct Scripted {
    ScriptedDesktop desktop;
    Scripted() { DesktopServices::install(&desktop); }
    ~Scripted() { DesktopServices::install(nullptr); }
};

bool filter(const std::string& path, const char* extensions)
{
    myNavItem item;
    item.path = path.c_str();
    return myFilterProc(&item, nullptr, const_cast<char*>(extensions), 0);
}

TEST(MacDialogs, FilterShowsFoldersAndMatchingExtensionsOfTheNameItself)
{
    TempDataFolder dir;
    // "Loops.v2" is a real folder with a dot in its name. The filter has to see it as a folder on
    // disk, not as a file with the extension "v2".
    ASSERT_EQ(mkdir(dir.file("Loops.v2").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("plain").c_str(), 0755), 0);
    std::string seventeen;
    for (int i = 0; i < 16; ++i)
        seventeen += "x" + std::to_string(i) + ";";
    seventeen += "pat";
    struct Case {
        std::string path;
        const char* extensions;
        bool shown;
    };
    // Extensions match without regard to case ("WAV" for "wav") and only as the whole last
    // extension, so "aiff" does not match "aif". Only the part after the last separator counts, so
    // dots in parent folders are ignored. Empty entries in ";;pat;" are skipped, and an empty list
    // shows everything.
    const Case cases[] = {
        {"/s/take.WAV", "wav;aif", true},
        {"/s/loop.aif", "wav;aif", true},
        {"/s/song.aiff", "wav;aif", false},
        {"/s/notes.txt", "wav;aif", false},
        {"/s/archive.tar.wav", "wav;aif", true},
        {dir.file("plain"), "wav;aif", true},
        {dir.file("Loops.v2"), "wav;aif", true},         // a folder with a dot stays navigable
        {dir.file("Loops.v2") + "/README", "wav;aif", true},  // no dot in the name itself
        {"/a.b/c.d/README", "wav", true},
        {"/s/bank.pat", seventeen.c_str(), true},       // beyond sixteen extensions
        {"/s/bank.pat", ";;pat;", true},
        {"/s/bank.pat", "wav;aif", false},
        {"/s/bank.pat", "", true},                      // no list: no filter
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.path, c.extensions), c.shown) << c.path << " with " << c.extensions;

    // An item of the other kind is shown even when its extension is not listed, and so is a null
    // item with no list.
    myNavItem other;
    other.kind = kMyNavItemOther;
    other.path = "/s/notes.txt";
    EXPECT_TRUE(myFilterProc(&other, nullptr, const_cast<char*>("wav"), 0));
    EXPECT_TRUE(myFilterProc(nullptr, nullptr, nullptr, 0));
}

TEST(MacDialogs, AlertsAreCutAndTheQuestionAnswersItsButtons)
{
    Scripted s;
    const std::string longText(300, 'a');
    // Text longer than 255 characters is cut to 255 before it reaches the desktop.
    myAlertBox(nullptr, longText.c_str(), "Kelvarin Zox 2");
    MacMessageBox(nullptr, "message", "title", 7);
    EXPECT_TRUE(myOkCancelBox(nullptr, "sure?", "t"));
    // All three calls, the yes/no question included, go through the same alert service.
    ASSERT_EQ(s.desktop.calls.size(), 3u);
    for (const auto& call : s.desktop.calls)
        EXPECT_EQ(call.kind, "alert");
    EXPECT_EQ(s.desktop.calls[0].text, std::string(255, 'a'));
    EXPECT_EQ(s.desktop.calls[1].title, "title");

    // "Don't ask again" is its own answer; a closed question is Cancel.
    for (int button : {0, 1, 2, -1})
        s.desktop.answers.push_back(button);
    for (int expected : {1, 2, 3, 2})
        EXPECT_EQ(OKCancelAlert("Are you sure you want to clear the pattern?", "Clear Pattern"), expected);
}

TEST(MacDialogs, SavePanelKeepsTheProposalRefusesWhatDoesNotFitAndCancels)
{
    Scripted s;
    TempDataFolder dir;
    const std::string folder = dir.path() + "Patterns";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    dir.write("Patterns/old.pat", "x");
    char result[256] = "untouched";

    // A chosen path of "" means the proposal was accepted, so the result is the folder, a "/" and
    // the proposed name.
    s.desktop.chosenPaths.push_back({""});  // keeps the proposed place and name
    ASSERT_TRUE(MacSaveSingleFile(folder.c_str(), "pattern.pat", "Select Pattern", result, sizeof result));
    EXPECT_EQ(std::string(result), folder + "/pattern.pat");
    // The scripted desktop records the start folder and the proposed name joined by "|".
    EXPECT_EQ(s.desktop.calls.back().text, folder + "|pattern.pat");

    // A file as start path starts in its folder; a missing one is ignored.
    s.desktop.chosenPaths.push_back({"/x/y.mid"});
    // Starting from the file old.pat, the panel opens in its folder with no proposed name.
    ASSERT_TRUE(MacSaveSingleFile((folder + "/old.pat").c_str(), nullptr, "Export MIDI File", result, sizeof result));
    EXPECT_STREQ(result, "/x/y.mid");
    EXPECT_EQ(s.desktop.calls.back().text, folder + "|");
    s.desktop.chosenPaths.push_back({"/x/z.map"});
    // A start path that does not exist leaves the folder part empty.
    ASSERT_TRUE(MacSaveSingleFile("/no/such/place", "MidiCC.map", "Save MidiCC map", result, sizeof result));
    EXPECT_EQ(s.desktop.calls.back().text, "|MidiCC.map");

    std::strcpy(result, "untouched");
    // An empty list of paths stands for a cancelled panel.
    s.desktop.chosenPaths.push_back({});
    EXPECT_FALSE(MacSaveSingleFile(folder.c_str(), "p.pat", "t", result, sizeof result));
    s.desktop.chosenPaths.push_back({"/a/path/of/exactly/25.pat"});  // 25 characters need 26 bytes
    // A 25-character path needs 26 bytes with its terminator, so a 25-byte buffer refuses it
    // rather than cutting it.
    EXPECT_FALSE(MacSaveSingleFile(folder.c_str(), "p.pat", "t", result, 25));
    // Choosing an existing folder is refused.
    s.desktop.chosenPaths.push_back({folder});  // a folder is no file name
    EXPECT_FALSE(MacSaveSingleFile(folder.c_str(), "p.pat", "t", result, sizeof result));
    EXPECT_STREQ(result, "untouched") << "never cut, never half written";
    s.desktop.chosenPaths.push_back({"/a/path/of/exactly/25.pat"});
    // With 26 bytes the same path fits exactly.
    EXPECT_TRUE(MacSaveSingleFile(folder.c_str(), "p.pat", "t", result, 26));
    EXPECT_STREQ(result, "/a/path/of/exactly/25.pat");
}

TEST(MacDialogs, OpenPanelsFilterLimitAndRefuseOverlongPaths)
{
    Scripted s;
    char result[64] = "untouched";
    s.desktop.chosenPaths.push_back({"/s/notes.txt"});
    // The extension filter is applied to what comes back as well, so a chosen .txt file is
    // refused.
    EXPECT_FALSE(MacOpenSingleFile("", "wav;aif", "Analyze", result, sizeof result)) << "a file the filter hides";
    s.desktop.chosenPaths.push_back({"/s/" + std::string(70, 'n') + ".wav"});
    // At 3 + 70 + 4 = 77 characters the path does not fit the 64-byte buffer.
    EXPECT_FALSE(MacOpenSingleFile("", "wav;aif", "Analyze", result, sizeof result));
    s.desktop.chosenPaths.push_back({});
    EXPECT_FALSE(MacOpenSingleFile("", "wav;aif", "Analyze", result, sizeof result));
    EXPECT_STREQ(result, "untouched");
    s.desktop.chosenPaths.push_back({"/s/take.WAV"});
    ASSERT_TRUE(MacOpenSingleFile("", "wav;aif", "Analyze", result, sizeof result));
    EXPECT_STREQ(result, "/s/take.WAV");
    EXPECT_EQ(s.desktop.calls.back().kind, "open");
    // The open call records an empty start folder and the extension list with ";" turned into ",".
    EXPECT_EQ(s.desktop.calls.back().text, "|wav,aif");

    auto set = std::make_unique<myFilenameSet>();
    // This size equals 128 slots of 256 bytes plus four bytes.
    EXPECT_EQ(sizeof *set, 32772u);
    s.desktop.chosenPaths.push_back({});
    // A cancelled multiple-file panel returns false and leaves count at 0.
    EXPECT_FALSE(MacOpenMultipleFiles("", "pat", "Select Pattern", 256, set.get()));
    EXPECT_EQ(set->count, 0);

    std::vector<std::string> many;
    // The overlong entry and the filtered entry are dropped without failing the call. Of the 130
    // matching files, the first 128 are kept in the order chosen.
    many.push_back("/p/" + std::string(260, 'x') + ".pat");  // does not fit its slot: left out
    many.push_back("/p/readme.txt");                        // hidden by the filter
    for (int i = 0; i < 130; ++i)
        many.push_back("/p/" + std::to_string(i) + ".pat");
    s.desktop.chosenPaths.push_back(many);
    ASSERT_TRUE(MacOpenMultipleFiles("", "pat", "Select Pattern", 256, set.get()));
    EXPECT_EQ(s.desktop.calls.back().kind, "openMultiple");
    EXPECT_EQ(set->count, 128);
    EXPECT_STREQ(set->names[0], "/p/0.pat");
    EXPECT_STREQ(set->names[127], "/p/127.pat");

    // At 3 + 252 + 4 = 259 characters the path is too long for a 256-byte slot. With nothing left
    // to store, the call fails and the earlier contents stay as they were.
    s.desktop.chosenPaths.push_back({"/p/" + std::string(252, 'y') + ".pat"});  // 259 characters
    EXPECT_FALSE(MacOpenMultipleFiles("", "pat", "Select Pattern", 256, set.get()));
    EXPECT_EQ(set->count, 128) << "nothing stored: the set is left alone";
}

// The desktop form: start folder, proposed name and the chosen path with
// quotes, spaces, $( and backticks stay single literal arguments.
TEST(MacDialogs, DesktopFormPassesNamesAndPathsLiterally)
{
    TempDataFolder dir;
    const std::string argsFile = dir.file("args");
    // ARGS_OUT names the file the recording program writes its arguments to; openerArgs reads them
    // back from there.
    setenv("ARGS_OUT", argsFile.c_str(), 1);
    // No slash: it also names a folder and a file.
    const std::string nasty = "it's a \"song\" $(touch pwned) `touch pwned2`";
    const std::string folder = dir.path() + nasty;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // This desktop form runs external programs; the recorders from makeRecorder take their place
    // here.
    ZenityDesktop desk;
    DesktopServices::install(&desk);

    // The recorder stands in for the dialog program and is given the full path it hands back as
    // the chosen file.
    desk.dialogProgram = makeRecorder(dir.path(), folder + "/" + nasty + ".pat", 0);
    char result[1024];
    ASSERT_TRUE(MacSaveSingleFile(folder.c_str(), (nasty + ".pat").c_str(), "Save", result, sizeof result));
    EXPECT_EQ(std::string(result), folder + "/" + nasty + ".pat");
    const auto args = openerArgs(argsFile);
    // The proposal reaches the program as a single --filename= argument holding folder and name,
    // unsplit and with nothing in it expanded.
    EXPECT_NE(std::find(args.begin(), args.end(), "--filename=" + folder + "/" + nasty + ".pat"), args.end());

    desk.openerProgram = makeRecorder(dir.path());
    myOpenTextFile((folder + "/Gui.ini").c_str());
    // The opener receives the path as its only argument.
    EXPECT_EQ(openerArgs(argsFile), std::vector<std::string>{folder + "/Gui.ini"});
    const std::string url = "https://example.org/a b?q='$(id)'&r=`id`";
    myOpenURL(url.c_str());
    // The URL, with its space, quotes, $() and backticks, arrives unchanged as one argument.
    EXPECT_EQ(openerArgs(argsFile), std::vector<std::string>{url});

    // Uninstalling the desktop and clearing the variable lets later tests start from the default
    // services.
    DesktopServices::install(nullptr);
    unsetenv("ARGS_OUT");
}

}  // namespace
