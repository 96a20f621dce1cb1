// has_extension, which every choice by a file's extension goes through: the
// end of the file's own name, any case.
#include "mystring.h"

#include <gtest/gtest.h>

namespace {

TEST(Extension, TheEndOfTheNameInAnyCase)
{
    const struct {
        const char* path;
        const char* extension;
        bool has;
    } rows[] = {
        {"bank.ph", "ph", true},
        {"Mixed.Ph", "ph", true},
        {"/x/SONG.RBS", "rbs", true},
        {"song.rbs", "RBS", true},
        {"x.rbs.ph", "ph", true},
        {"x.rbs.ph", "rbs", false},
        {"bank.phx", "ph", false},
        {"bankph", "ph", false},
        {"ph", "ph", false},
        {"/old.ph/notes", "ph", false},  // a folder's extension is not the file's
        {"/x/.ph", "ph", true},
        {"", "ph", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(has_extension(r.path, r.extension), r.has) << r.path << " " << r.extension;
    EXPECT_FALSE(has_extension(nullptr, "ph"));
    EXPECT_FALSE(has_extension("a.ph", nullptr));
}

}  // namespace
