// Whose modal loops end: a close ends its editor's loops and every loop
// running inside them, and no other; an editor's window leaving the screen
// ends its loops the same way; what ends one loop leaves the next one alone.
#include "modalpass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using State = modal::Owner::WindowState;

struct Editor : modal::Owner {
    State state = State::kShown;
    State modalWindowState() override { return state; }
};

// Loops nested in the order given, outermost first, each started under its
// editor's scope (null: no scope, so it belongs to the loop it runs inside).
class Nest {
public:
    explicit Nest(const std::vector<Editor*>& owners)
    {
        for (Editor* e : owners) {
            modal::OwnerScope scope(e);
            loops.push_back(std::make_unique<modal::Loop>());
        }
    }
    ~Nest()
    {
        while (!loops.empty())
            loops.pop_back();
    }
    // Runs the innermost loop's pass, then that loop ends; innermost first.
    std::vector<bool> unwind()
    {
        std::vector<bool> ended;
        while (!loops.empty()) {
            ended.push_back(modal::runPass());
            loops.pop_back();
        }
        return ended;
    }

private:
    std::vector<std::unique_ptr<modal::Loop>> loops;
};

TEST(ModalLoops, ACloseEndsItsOwnLoopsAndThoseRunningInsideThem)
{
    Editor a, b, c;
    struct Case {
        const char* name;
        std::vector<Editor*> owners;  // outermost first
        Editor* closed;
        std::vector<bool> ended;  // innermost first
    };
    const Case cases[] = {
        {"B inside A, A closes", {&a, &b}, &a, {true, true}},
        {"B inside A, B closes", {&a, &b}, &b, {true, false}},
        {"A inside B, B closes", {&b, &a}, &b, {true, true}},
        {"a scopeless loop inside A's, A closes", {&a, nullptr}, &a, {true, true}},
        {"a scopeless loop inside B's inside A's, B closes", {&a, &b, nullptr}, &b, {true, true, false}},
        {"another editor closes", {&a, &b}, &c, {false, false}},
        {"a loop of no one, A closes", {nullptr}, &a, {false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Nest nest(k.owners);
        modal::endRunningLoops(k.closed);
        EXPECT_EQ(nest.unwind(), k.ended);
        // What ended those leaves the next loops alone.
        Nest next(k.owners);
        EXPECT_FALSE(modal::endRequested());
        EXPECT_EQ(next.unwind(), std::vector<bool>(k.owners.size(), false));
    }
}

TEST(ModalLoops, AnEditorsWindowLeavingTheScreenEndsItsLoops)
{
    struct Case {
        const char* name;
        State atStart, then;
        bool ends;
    };
    const Case cases[] = {
        {"shown, then hidden", State::kShown, State::kHidden, true},
        {"shown, then gone", State::kShown, State::kGone, true},
        {"not shown yet, then gone", State::kHidden, State::kGone, true},
        {"not shown yet, still hidden", State::kHidden, State::kHidden, false},
        {"still shown", State::kShown, State::kShown, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // B's loop, A's inside it.
        Editor a, b;
        a.state = k.atStart;
        {
            Nest nest({&b, &a});
            a.state = k.then;
            EXPECT_EQ(nest.unwind(), (std::vector<bool>{k.ends, false}));
        }
        // Shown again, its next loop runs as before.
        a.state = State::kShown;
        Nest again({&a});
        EXPECT_EQ(again.unwind(), std::vector<bool>{false});
    }
    // An editor that goes under its loop ends it.
    auto gone = std::make_unique<Editor>();
    Nest nest({gone.get()});
    gone.reset();
    EXPECT_EQ(nest.unwind(), std::vector<bool>{true});
}

}  // namespace
