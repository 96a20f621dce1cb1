// The one-writer queue: slots the writer keeps free, and what waits made
// void (the taker passes over it, the writer counts it handled at once).
#include "singlewriterqueue.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SingleWriterQueue, KeptSlotsAndDiscardedItems)
{
    SingleWriterQueue<int, 4> q;
    std::vector<int> got;
    auto take = [&] { return q.takeAll([&](int v) { got.push_back(v); }); };

    // Two slots kept: only two items go in; the kept ones take any item.
    EXPECT_TRUE(q.push(1, 2));
    EXPECT_TRUE(q.push(2, 2));
    EXPECT_FALSE(q.push(3, 2));
    EXPECT_FALSE(q.push(3, -1));
    EXPECT_TRUE(q.push(3));
    EXPECT_TRUE(q.push(4));
    EXPECT_FALSE(q.push(5));
    EXPECT_FALSE(q.handled());

    // Void at once for the writer; passed over by the taker, whose slots free.
    q.discardWaiting();
    EXPECT_TRUE(q.handled());
    EXPECT_EQ(take(), 0);
    EXPECT_TRUE(got.empty());

    // What comes after the mark is handled, and the old mark drops nothing more.
    EXPECT_TRUE(q.push(6));
    EXPECT_FALSE(q.handled());
    EXPECT_EQ(take(), 1);
    for (int v = 7; v < 11; ++v)
        EXPECT_TRUE(q.push(v));
    EXPECT_EQ(take(), 4);
    EXPECT_EQ(got, (std::vector<int>{6, 7, 8, 9, 10}));

    // Pushed, discarded, pushed again: only the later one.
    EXPECT_TRUE(q.push(11));
    q.discardWaiting();
    EXPECT_TRUE(q.push(12));
    EXPECT_EQ(take(), 1);
    EXPECT_EQ(got.back(), 12);
    EXPECT_TRUE(q.handled());
}
