// The value tree that carries Audio Unit state.
#include "auvalue.h"

#include <gtest/gtest.h>

namespace {

TEST(AUValueTree, KindsLookupsAndDeepCopies)
{
    auto dict = AUValue::dictionary();
    dict->set("bytes", AUValue::data("\x01\x02\x03", 3));
    dict->set("name", AUValue::string("Untitled"));
    dict->set("n", AUValue::number(7));
    dict->set("n", AUValue::number(8));  // replaces
    auto inner = AUValue::dictionary();
    inner->set("deep", AUValue::number(1));
    dict->set("inner", std::move(inner));
    // There are four keys, not five: the second set of "n" replaced the first rather than adding a
    // duplicate.
    EXPECT_EQ(dict->count(), 4u);
    EXPECT_EQ(dict->find("n")->value(), 8);
    EXPECT_EQ(dict->find("bytes")->bytes(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(dict->find("name")->isString());
    EXPECT_EQ(dict->find("missing"), nullptr);
    // A lookup in anything but a dictionary finds nothing.
    EXPECT_EQ(dict->find("name")->find("x"), nullptr);

    auto copy = dict->copy();
    // Removing from the original after the copy shows the copy holds its own entries, and the
    // nested dictionary came along too.
    dict->remove("bytes");
    EXPECT_EQ(dict->find("bytes"), nullptr);
    ASSERT_NE(copy->find("bytes"), nullptr);
    EXPECT_EQ(copy->find("inner")->find("deep")->value(), 1);
    // A null pointer with a nonzero length yields an empty value rather than reading five bytes.
    EXPECT_EQ(AUValue::data(nullptr, 5)->bytes().size(), 0u);
}

}  // namespace
