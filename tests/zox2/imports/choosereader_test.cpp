// Which reader "Import Rebirth Patterns" hands a file to: the extension at
// the end of its name, in any case, as the panel lists the files; a name no
// reader takes imports nothing.
#include "foreignfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ForeignImport, TheReaderIsChosenByTheNamesExtensionInAnyCase)
{
    enum Reader { kNone, kPhoscyon, kRebirth };
    const struct {
        const char* name;
        Reader holds;  // what the file's bytes are
        Reader takes;  // the reader that imports it
    } rows[] = {
        {"bank.ph", kPhoscyon, kPhoscyon},
        {"Mixed.Ph", kPhoscyon, kPhoscyon},
        {"BANK.PH", kPhoscyon, kPhoscyon},
        {"song.rbs", kRebirth, kRebirth},
        {"SONG.RBS", kRebirth, kRebirth},
        {"Song.Rbs", kRebirth, kRebirth},
        // Only the end of the name counts, not a part met earlier in the path.
        {"take.rbs.ph", kPhoscyon, kPhoscyon},
        {"old.rbs/bank.ph", kPhoscyon, kPhoscyon},
        {"bank.phx", kPhoscyon, kNone},
        {"bank.ph.txt", kPhoscyon, kNone},
        {"SONG.RBS.bak", kRebirth, kNone},
        {"notes", kPhoscyon, kNone},
        {"rbs", kRebirth, kNone},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDataFolder data;
        TestHost host;
        std::unique_ptr<Zuz303> engine = makeEngine(host);
        const std::string path = data.file(r.name);
        data.write(r.name, r.holds == kPhoscyon ? phoscyonBank(8) : rebirthSong(3));
        Zuz303Pattern* first = &engine->getPatternsPtr()[0];
        first->StoreNote(0, step_t{5, 0});

        EXPECT_EQ(engine->importForeignPatterns(path.c_str()), r.takes == kNone ? 0 : 1);
        const int pitch = r.takes == kPhoscyon ? 8 : (r.takes == kRebirth ? 3 : 5);
        EXPECT_EQ(first->FetchNote(0).pitch, pitch);
        EXPECT_EQ(first->FetchNote(0).flags, r.takes == kNone ? 0 : kStepGate);
    }
}

}  // namespace
