// Whose modal loops end: a close ends its editor's loops and every loop
// running inside them, and no other; an editor's window destroyed ends its
// loops the same way, hidden only its menus drawn over it (a panel or a dialog
// window, and a menu over one, stay up); what ends one loop leaves the next
// one alone.
#include "modalpass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using State = modal::Owner::WindowState;
using modal::Shows;

struct Editor : modal::Owner {
    State state = State::kShown;
    State modalWindowState() override { return state; }
};

// Loops nested in the order given, outermost first, each started under its
// editor's scope (null: no scope, so it belongs to the loop it runs inside),
// each showing what shows gives (menus where it gives nothing).
class Nest {
public:
    explicit Nest(const std::vector<Editor*>& owners, const std::vector<Shows>& shows = {})
    {
        for (size_t i = 0; i < owners.size(); ++i) {
            modal::OwnerScope scope(owners[i]);
            loops.push_back(std::make_unique<modal::Loop>(i < shows.size() ? shows[i] : Shows::kMenu));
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

TEST(ModalLoops, AnEditorsWindowHiddenEndsItsMenusAndGoneEndsAllItsLoops)
{
    constexpr Shows kMenu = Shows::kMenu, kOwn = Shows::kOwnWindow;
    struct Case {
        const char* name;
        Shows shows;  // A's loop
        State atStart, then;
        bool ends;
    };
    const Case cases[] = {
        {"menu, shown, then hidden", kMenu, State::kShown, State::kHidden, true},
        {"menu, shown, then gone", kMenu, State::kShown, State::kGone, true},
        {"menu, not shown yet, then gone", kMenu, State::kHidden, State::kGone, true},
        {"menu, not shown yet, still hidden", kMenu, State::kHidden, State::kHidden, false},
        {"menu, still shown", kMenu, State::kShown, State::kShown, false},
        {"own window, shown, then hidden", kOwn, State::kShown, State::kHidden, false},
        {"own window, shown, then gone", kOwn, State::kShown, State::kGone, true},
        {"own window, not shown yet, then gone", kOwn, State::kHidden, State::kGone, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // B's loop, A's inside it.
        Editor a, b;
        a.state = k.atStart;
        {
            Nest nest({&b, &a}, {kOwn, k.shows});
            a.state = k.then;
            EXPECT_EQ(nest.unwind(), (std::vector<bool>{k.ends, false}));
        }
        // Shown again, its next loop runs as before.
        a.state = State::kShown;
        Nest again({&a}, {k.shows});
        EXPECT_EQ(again.unwind(), std::vector<bool>{false});
    }
    // An editor that goes under its loop ends it.
    auto gone = std::make_unique<Editor>();
    Nest nest({gone.get()}, {kOwn});
    gone.reset();
    EXPECT_EQ(nest.unwind(), std::vector<bool>{true});
}

// A menu inside a window of its own of the same editor (a dialog's pop-up
// button) is drawn over that window: hiding the editor's leaves both up.
// Over another editor's dialog, a menu is its own editor's.
TEST(ModalLoops, AMenuOverItsEditorsDialogOutlivesTheEditorsWindowHidden)
{
    constexpr Shows kMenu = Shows::kMenu, kOwn = Shows::kOwnWindow;
    Editor a, b;
    struct Case {
        const char* name;
        std::vector<Editor*> owners;  // outermost first; A's window is hidden
        std::vector<Shows> shows;
        std::vector<bool> ended;  // innermost first
    };
    const Case cases[] = {
        {"A's menu over A's dialog", {&a, &a}, {kOwn, kMenu}, {false, false}},
        {"a scopeless menu over A's dialog", {&a, nullptr}, {kOwn, kMenu}, {false, false}},
        {"A's menu over B's dialog", {&b, &a}, {kOwn, kMenu}, {true, false}},
        {"A's dialog over B's menu", {&b, &a}, {kMenu, kOwn}, {false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        a.state = State::kShown;
        Nest nest(k.owners, k.shows);
        EXPECT_FALSE(modal::runPass());
        a.state = State::kHidden;
        EXPECT_EQ(nest.unwind(), k.ended);
    }
}

// A piece of an editor's work that makes modal calls (a menu's entry with
// an alert) learns whether the editor's running work was ended meanwhile:
// its own editor's close, not another's, not the host asking every loop to
// end; a piece begun after the close is not ended by it; one of no editor
// never is. Without an owner given, the piece is the scope's editor's, or
// that of the loop it runs inside.
TEST(ModalLoops, APieceOfWorkIsEndedByItsOwnersCloseAlone)
{
    Editor a, b;
    struct Case {
        const char* name;
        Editor* scope;  // the OwnerScope the piece starts in (null: none)
        Editor* loop;   // the loop it runs inside (null: none)
        bool given;     // the piece names A itself
        Editor* closed;
        bool hostEnds;  // the host asks every loop to end
        bool ended;
    };
    const Case cases[] = {
        {"A's, A closes", nullptr, nullptr, true, &a, false, true},
        {"A's, B closes", nullptr, nullptr, true, &b, false, false},
        {"A's, the host ends the loops", &a, &a, true, nullptr, true, false},
        {"A's scope, A closes", &a, nullptr, false, &a, false, true},
        {"inside A's loop, A closes", nullptr, &a, false, &a, false, true},
        {"inside A's loop in B's scope, A closes", &b, &a, false, &a, false, false},
        {"no one's, A closes", nullptr, nullptr, false, &a, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool askEnd = k.hostEnds;
        modal::HostPass pass = [](void* data) { return *static_cast<bool*>(data); };
        modal::addHostPass(pass, &askEnd);
        {
            Nest outer(k.loop ? std::vector<Editor*>{k.loop} : std::vector<Editor*>{});
            modal::OwnerScope scope(k.scope);
            const modal::Work piece = k.given ? modal::Work(&a) : modal::Work();
            EXPECT_FALSE(piece.ended());
            {
                modal::Loop alert(Shows::kOwnWindow);
                modal::endRunningLoops(k.closed);
                modal::runPass();
            }
            EXPECT_EQ(piece.ended(), k.ended);
            const modal::Work later(&a);
            EXPECT_FALSE(later.ended());
        }
        modal::removeHostPass(pass, &askEnd);
    }
}

}  // namespace
