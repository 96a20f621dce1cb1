// Skin files: each statement, element forms, offsets, INCLUDE and bad lines
// parse to the expected element records.
#include "cbitmap.h"
#include "skinfolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One element flattened for comparison; a, b and c default to 0 so an expected record written with
// only four numbers stands for an element that got no extra numbers.
struct Rec {
    int id;
    std::string name, bitmap;
    int x, y, w, h;
    int a = 0, b = 0, c = 0;
};

// Fixture whose helpers turn skin text into a parse of the fixture's skin and turn that skin's
// elements back into comparable records.
class SkinFiles : public SkinFolder {
protected:
    // Every call rewrites the same test.skn in the fixture's folder, so each parse reads only the
    // text just given; the result is Parse's own, 1 when the file was read and 0 when it could not
    // be opened.
    int parse(const std::string& text)
    {
        write("test.skn", text);
        return skin.Parse((dir + "test.skn").c_str());
    }
    std::vector<Rec> records() const { return records(skin); }
    // Copies the elements in their stored order and, for each one, also expects resourceId 0 and
    // type -1, so every test that reads records checks that parsing a file sets neither field.
    static std::vector<Rec> records(const Skin& skin)
    {
        std::vector<Rec> out;
        for (int i = 0; i < skin.getElementCount(); ++i) {
            const skin_entry_t* e = skin.getElement(i);
            out.push_back({e->id, e->name, e->bitmap, e->x, e->y, e->w, e->h, e->a, e->b, e->c});
            EXPECT_EQ(e->resourceId, 0);
            EXPECT_EQ(e->type, -1);
        }
        return out;
    }
};

// The size ASSERT returns from this helper only: on a count mismatch the fields go unchecked but
// the calling test carries on.
void expectRecords(const std::vector<Rec>& got, const std::vector<Rec>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(what + " record " + std::to_string(i));
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].bitmap, want[i].bitmap);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].w, want[i].w);
        EXPECT_EQ(got[i].h, want[i].h);
        EXPECT_EQ(got[i].a, want[i].a);
        EXPECT_EQ(got[i].b, want[i].b);
        EXPECT_EQ(got[i].c, want[i].c);
    }
}

TEST_F(SkinFiles, SnippetsParseToElementRecords)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<Rec> want;
    };
    // Worked numbers: after OFFSET 10, 20 an element at 5, 5 lands at 15, 25, and the next OFFSET
    // 1, 2 replaces it rather than adding, giving 6, 7. In the clamping case 30000 plus an offset
    // of 30000 is 60000 and is held at 32767, as are 99999999999 and 70000, while -70000 is held
    // at -32768.
    const Case cases[] = {
        {"empty file", "", {}},
        {"plain element", "CUTOFFKNOB \"knob.png\", 1, 2, 3, 4", {{202, "", "knob.png", 1, 2, 3, 4}}},
        {"names compare without case, tight commas", "cutoffknob \"k.png\",1,2,3,4\r\nBackground \"bg.png\",0,0,708,362",
         {{202, "", "k.png", 1, 2, 3, 4}, {0, "", "bg.png", 0, 0, 708, 362}}},
        {"negative positions", "DECAYKNOB \"d.png\", -5, -6, 7, 8", {{205, "", "d.png", -5, -6, 7, 8}}},
        {"empty bitmap name", "SPLASH \"\", 10, 20, 30, 40", {{100, "", "", 10, 20, 30, 40}}},
        {"offsets apply to what follows and replace each other",
         "DECAYKNOB \"a\", 5, 5, 1, 1\nOFFSET 10, 20\nACCENTKNOB \"b\", 5, 5, 1, 1\nOFFSET 1,2\nVOLUMEKNOB \"c\", 5, 5, 1, 1",
         {{205, "", "a", 5, 5, 1, 1}, {206, "", "b", 15, 25, 1, 1}, {209, "", "c", 6, 7, 1, 1}}},
        {"named element after VERSION 2", "VERSION 2\nMYKNOB CUTOFFKNOB \"knob.png\", 1, 2, 3, 4, 5, 6, 7",
         {{202, "MYKNOB", "knob.png", 1, 2, 3, 4, 5, 6, 7}}},
        {"named line at version 1 loses its word and extra numbers",
         "MYKNOB CUTOFFKNOB \"knob.png\", 1, 2, 3, 4, 5, 6, 7\nDECAYKNOB \"d\", 1, 1, 1, 1",
         {{202, "", "knob.png", 1, 2, 3, 4}, {205, "", "d", 1, 1, 1, 1}}},
        {"unknown pairs at version 2 go two words at a time",
         "VERSION 2\nFOO BAR \"x\", 1, 2, 3\nDECAYKNOB \"d\", 1, 1, 1, 1", {{205, "", "d", 1, 1, 1, 1}}},
        {"a vocabulary name after an unknown pair on the same line still counts",
         "VERSION 2\nFOO BAR CUTOFFKNOB \"k\", 1, 2, 3, 4", {{202, "", "k", 1, 2, 3, 4}}},
        {"after an unknown pair the next word may name an element",
         "VERSION 2\nFOO BAR BAZ CUTOFFKNOB \"k\", 1, 2, 3, 4, 5, 6, 7", {{202, "BAZ", "k", 1, 2, 3, 4, 5, 6, 7}}},
        {"comments, also indented, and ';' inside a word",
         "; CUTOFFKNOB \"c\", 1, 1, 1, 1\n   ;DECAYKNOB \"d\", 1, 1, 1, 1\nRESONANCEKNOB \"r;x.png\", 1, 2, 3, 4 ; tail",
         {{203, "", "r;x.png", 1, 2, 3, 4}}},
        {"blank before a comma ends the list: line dropped",
         "CUTOFFKNOB \"k\", 1 ,2, 3, 4\nDECAYKNOB \"d\", 1, 2, 3, 4", {{205, "", "d", 1, 2, 3, 4}}},
        {"too few numbers: line dropped", "CUTOFFKNOB \"k\", 1, 2, 3\nDECAYKNOB \"d\", 1, 2, 3, 4",
         {{205, "", "d", 1, 2, 3, 4}}},
        {"missing quotes: line dropped", "CUTOFFKNOB k.png, 1, 2, 3, 4\nDECAYKNOB \"d\", 1, 2, 3, 4",
         {{205, "", "d", 1, 2, 3, 4}}},
        {"unterminated quote at the end", "DECAYKNOB \"d\", 1, 2, 3, 4\nCUTOFFKNOB \"k.png, 1, 2, 3, 4",
         {{205, "", "d", 1, 2, 3, 4}}},
        {"bare number and stray words are dropped", "12 hello , \"x\"\nDECAYKNOB \"d\", 1, 2, 3, 4",
         {{205, "", "d", 1, 2, 3, 4}}},
        {"positions beyond 16 bits are held at the limit", "OFFSET 30000, 0\nDECAYKNOB \"d\", 30000, 99999999999, 70000, -70000",
         {{205, "", "d", 32767, 32767, 32767, -32768}}},
        {"keyword after NAME and CROSSFADE", "NAME \"My Skin\" CROSSFADE 3 DECAYKNOB \"d\", 1, 2, 3, 4",
         {{205, "", "d", 1, 2, 3, 4}}},
    };
    for (const Case& c : cases) {
        // A fresh skin each time: VERSION outlives a parse.
        Skin fresh;
        // The fresh skin is given the same vocabulary as the fixture's skin, so element names
        // resolve to the same ids in every case.
        fresh.set_token_tab(token_tab, token_count);
        write("case.skn", c.text);
        EXPECT_EQ(fresh.Parse((dir + "case.skn").c_str()), 1) << c.what;
        expectRecords(records(fresh), c.want, c.what);
    }
}

TEST_F(SkinFiles, StatementsSetTheSkinSettings)
{
    // TRANSPARENTCOLOR 257, 2, -1 comes out as 1, 2, 255, each channel keeping its low eight bits;
    // BLENDMODE 4 is read back through getCrossfade.
    ASSERT_EQ(parse("NAME \"Night Shift\"\nBLENDMODE 4\nTRANSPARENTCOLOR 257, 2, -1\nCABLETYPE 3\n"
                    "CABLETINT 10, 20, 30\nLEDCOLOR 5, 0.5, 0.25, 1\nLEDCOLOR 300, 1, 1, 1\n"
                    "LEDCOLOR -1, 1, 1, 1\nVERSION 2\n"),
              1);
    EXPECT_STREQ(skin.getName(), "Night Shift");
    EXPECT_EQ(skin.getCrossfade(), 4);
    EXPECT_EQ(skin.getTransparentColor(), CColor(1, 2, 255, 255));
    EXPECT_EQ(skin.getCableType(), 3);
    EXPECT_EQ(skin.getCableTint(), CColor(10, 20, 30, 255));
    float r, g, b;
    skin.getColor(5, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(g, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.f);
    // Index 300 is not folded onto the last slot, 255, and -1 writes nowhere, so both slots still
    // read as black.
    skin.getColor(255, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0.f);  // index 300 and -1 changed nothing
    skin.getColor(300, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0.f);
    EXPECT_EQ(skin.getVersion(), 2);

    // CROSSFADE sets the same field; a reset restores name and cross-fade only.
    ASSERT_EQ(parse("CROSSFADE 7"), 1);
    EXPECT_EQ(skin.getCrossfade(), 7);
    // The new file has no NAME, and the reset at the start of Parse puts the name back to Default.
    EXPECT_STREQ(skin.getName(), "Default");
    // Version 2 and cable type 3 were set by the earlier file and survive Reset, while the
    // cross-fade does not.
    skin.Reset();
    EXPECT_EQ(skin.getCrossfade(), 0);
    EXPECT_EQ(skin.getVersion(), 2);
    EXPECT_EQ(skin.getCableType(), 3);

    // The version stays in force for the next file of the same skin object.
    ASSERT_EQ(parse("MYKNOB CUTOFFKNOB \"k\", 1, 2, 3, 4, 5, 6, 7"), 1);
    expectRecords(records(), {{202, "MYKNOB", "k", 1, 2, 3, 4, 5, 6, 7}}, "named after switch");

    // A statement with a bad argument is dropped with the rest of its line.
    ASSERT_EQ(parse("NAME Unquoted DECAYKNOB \"x\", 1, 1, 1, 1\nOFFSET 5 ,6\nACCENTKNOB \"a\", 1, 1, 1, 1"), 1);
    EXPECT_STREQ(skin.getName(), "Default");
    expectRecords(records(), {{206, "", "a", 1, 1, 1, 1}}, "bad statements");
    // Two problems, one per dropped line: the unquoted NAME, which takes the DECAYKNOB on its line
    // with it, and the OFFSET with a blank before its comma.
    EXPECT_EQ(skin.getProblemCount(), 2);
}

TEST_F(SkinFiles, IncludeResetsThenAppends)
{
    write("parts/common.skn", "NAME \"Common\"\nOFFSET 100, 200\nDECAYKNOB \"d\", 1, 1, 1, 1\n");
    // Worked: INCLUDE resets, which drops the CUTOFFKNOB, Main's name and cross-fade 2 and its
    // OFFSET 5, 5. The included OFFSET 100, 200 stays in force after that file ends, so ACCENTKNOB
    // at 1, 1 lands at 101, 201 like the DECAYKNOB from the include.
    ASSERT_EQ(parse("NAME \"Main\"\nCROSSFADE 2\nOFFSET 5, 5\nCUTOFFKNOB \"c\", 1, 1, 1, 1\n"
                    "INCLUDE \"parts/common.skn\"\nACCENTKNOB \"a\", 1, 1, 1, 1\n"),
              1);
    EXPECT_STREQ(skin.getName(), "Common");
    EXPECT_EQ(skin.getCrossfade(), 0);
    expectRecords(records(), {{205, "", "d", 101, 201, 1, 1}, {206, "", "a", 101, 201, 1, 1}}, "include");

    // An include that cannot be opened still resets.
    ASSERT_EQ(parse("CUTOFFKNOB \"c\", 1, 1, 1, 1\nINCLUDE \"nothing.skn\"\nACCENTKNOB \"a\", 1, 1, 1, 1\n"), 1);
    expectRecords(records(), {{206, "", "a", 1, 1, 1, 1}}, "missing include");

    // parseFromPath appends without a reset; Parse of a missing file empties the skin.
    ASSERT_EQ(skin.parseFromPath((dir + "parts/common.skn").c_str()), 1);
    // One element left from the previous parse (the ACCENTKNOB) plus the DECAYKNOB of common.skn.
    EXPECT_EQ(skin.getElementCount(), 2);
    EXPECT_EQ(skin.Parse((dir + "missing.skn").c_str()), 0);
    EXPECT_EQ(skin.getElementCount(), 0);
}

TEST_F(SkinFiles, LookupsAnswerWithTheFirstElement)
{
    ASSERT_EQ(parse(""), 1);
    // On an empty skin every lookup answers with its empty value: a zero rectangle, no bitmap,
    // type -1, index -1.
    EXPECT_EQ(skin.getRect(0), CRect(0, 0, 0, 0));
    EXPECT_EQ(skin.getBitmap(0), nullptr);
    EXPECT_EQ(skin.getType(0), -1);
    EXPECT_EQ(skin.findSkinIndex(0), -1);

    ASSERT_EQ(parse("CUTOFFKNOB \"a\", 1, 2, 3, 4\nCUTOFFKNOB \"b\", 9, 9, 9, 9\n"), 1);
    EXPECT_EQ(skin.findSkinIndex(202), 0);
    // Both elements have id 202 and the first one wins; the rectangle is built from x and y with x
    // + w and y + h, so 1, 2, 3, 4 becomes CRect(1, 2, 4, 6).
    EXPECT_EQ(skin.getRect(202), CRect(1, 2, 4, 6));
    EXPECT_EQ(skin.getType(202), -1);
    // The mixed-case spelling still finds TEMPODIGITS1, and ILLUBUTTON14 comes from the second
    // ILLUBUTTON family, whose ids start at 714.
    EXPECT_EQ(skin.token_lookup("tempoDigits1"), 1209);
    EXPECT_EQ(skin.token_lookup("HIGHPASS_SWITCH"), 211);
    EXPECT_EQ(skin.token_lookup("ILLUBUTTON14"), 714);
    EXPECT_EQ(skin.token_lookup("NOPE"), -1);
}

// The vocabulary as written in the skin format's description, family by
// family: a family is a run of names with consecutive ids.
TEST(SkinVocabulary, HasEveryRowOnce)
{
    // A family expands to prefix + number for numbers first to first + count - 1, with ids
    // counting up from id.
    struct Family {
        const char* prefix;  // a single name when count is 0
        int first, count, id;
    };
    const Family families[] = {
        {"BACKGROUND", 0, 0, 0},          {"SPLASH", 0, 0, 100},           {"MIDILED", 0, 0, 101},
        {"SYNCSWITCH", 0, 0, 102},        {"MODESWITCH", 0, 0, 103},       {"OPTIONMENU", 0, 0, 104},
        {"PATTERNMENU", 0, 0, 105},       {"PATTERNDIGITS", 0, 0, 106},    {"PATTERNROCKER", 0, 0, 107},
        {"TEMPODIGITS", 0, 0, 108},       {"TEMPOROCKER", 0, 0, 109},      {"PATCHDISPLAY", 0, 0, 110},
        {"PATCHBUTTON", 0, 0, 112},       {"MIDICCBOX", 0, 0, 113},        {"SKINSPLASH", 0, 0, 115},
        {"WAVEFORMSWITCH", 0, 0, 200},    {"TUNINGKNOB", 0, 0, 201},       {"CUTOFFKNOB", 0, 0, 202},
        {"RESONANCEKNOB", 0, 0, 203},     {"ENVMODKNOB", 0, 0, 204},       {"DECAYKNOB", 0, 0, 205},
        {"ACCENTKNOB", 0, 0, 206},        {"DRIVEKNOB", 0, 0, 207},        {"DISTORTKNOB", 0, 0, 208},
        {"VOLUMEKNOB", 0, 0, 209},        {"DISTORTIONSWITCH", 0, 0, 210}, {"HIGHPASS_SWITCH", 0, 0, 211},
        {"SHUFFLEKNOB", 0, 0, 212},       {"NOTEBUTTON", 1, 13, 300},      {"B_PATTERNCLEAR", 0, 0, 313},
        {"B_RUNSTOP", 0, 0, 314},         {"B_PITCHMODE", 0, 0, 315},      {"B_TIMEMODE", 0, 0, 317},
        {"B_DOWN", 0, 0, 318},            {"B_UP", 0, 0, 319},             {"B_ACCENT", 0, 0, 320},
        {"B_SLIDE", 0, 0, 321},           {"B_BACK", 0, 0, 322},           {"B_NEXT", 0, 0, 323},
        {"NOTELED", 1, 13, 400},          {"RUNSTOPLED", 0, 0, 413},       {"PITCHMODELED", 0, 0, 414},
        {"TIMEMODELED", 0, 0, 415},       {"DOWNLED", 0, 0, 416},          {"UPLED", 0, 0, 417},
        {"ACCENTLED", 0, 0, 418},         {"SLIDELED", 0, 0, 419},         {"TRIPLETLED", 0, 0, 420},
        {"STEPSDIGITS", 0, 0, 500},       {"STEPSROCKER", 0, 0, 501},      {"STEPDISPLAY", 0, 0, 502},
        {"PATTERNDROPDOWN", 0, 0, 600},   {"OPTIONDROPDOWN", 0, 0, 601},   {"ILLUBUTTON", 1, 13, 700},
        {"ILLUBUTTON", 14, 11, 714},      {"TRIPLETBUTTON", 0, 0, 725},    {"TRIPLETILLUBUTTON", 0, 0, 726},
        {"FUNCTIONBUTTON1", 0, 0, 800},   {"FUNCTIONBUTTON2", 0, 0, 801},  {"FUNCTIONLED1", 0, 0, 802},
        {"FUNCTIONLED2", 0, 0, 803},      {"LIGHTMAP", 1, 22, 1000},       {"LED", 1, 16, 1100},
        {"STEPSDIGITS10", 0, 0, 1200},    {"STEPSDIGITS1", 0, 0, 1201},    {"STEPDIGITS10", 0, 0, 1202},
        {"STEPDIGITS1", 0, 0, 1203},      {"PATTERNDIGITS100", 0, 0, 1204}, {"PATTERNDIGITS10", 0, 0, 1205},
        {"PATTERNDIGITS1", 0, 0, 1206},   {"TEMPODIGITS100", 0, 0, 1207},  {"TEMPODIGITS10", 0, 0, 1208},
        {"TEMPODIGITS1", 0, 0, 1209},     {"STEPSDISP", 0, 0, 1210},       {"STEPDISP", 0, 0, 1211},
        {"PATTERNDISP", 0, 0, 1212},      {"TEMPODISP", 0, 0, 1213},
    };
    // For example, NOTEBUTTON 1, 13, 300 gives NOTEBUTTON1 to NOTEBUTTON13 with ids 300 to 312,
    // and the two ILLUBUTTON rows give 700 to 712 and then 714 to 724, so 713 is never an
    // ILLUBUTTON id.
    std::map<std::string, int> want;
    for (const Family& f : families) {
        if (f.count == 0) {
            want[f.prefix] = f.id;
            continue;
        }
        for (int k = 0; k < f.count; ++k) {
            // LED1COLOR to LED16COLOR carry their number inside the name.
            const std::string number = std::to_string(f.first + k);
            want[std::string(f.prefix) + number + (std::string(f.prefix) == "LED" ? "COLOR" : "")] = f.id + k;
        }
    }
    // A map keeps only one entry per name, so this count also shows that no two families expand to
    // the same name.
    ASSERT_EQ(want.size(), 159u);

    std::map<std::string, int> have;
    for (int i = 0; i < token_count; ++i)
        EXPECT_TRUE(have.emplace(token_tab[i].name, token_tab[i].id).second) << "twice: " << token_tab[i].name;
    EXPECT_EQ(token_count, 159);
    // Map equality checks names and ids both ways: nothing missing, nothing extra, no id out of
    // place.
    EXPECT_EQ(have, want);

    // And the parser finds each by its name, in any case.
    Skin skin;
    skin.set_token_tab(token_tab, token_count);
    // Each name is looked up as written and again in lower case; both must give the family's id.
    for (const auto& [name, id] : want) {
        std::string lower = name;
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        EXPECT_EQ(skin.token_lookup(name.c_str()), id) << name;
        EXPECT_EQ(skin.token_lookup(lower.c_str()), id) << lower;
    }
}

}  // namespace
