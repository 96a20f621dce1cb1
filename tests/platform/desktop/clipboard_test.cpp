// The clipboard: the scripted form, and the X11 form through xclip on a
// virtual X server, where another xclip reads what we wrote and we read what
// it wrote.
#include "clipboard.h"
#include "desktopservices.h"
#include "virtualx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// xclip serves a selection from a process it starts as it returns: the
// selection may have no owner for a moment after it returned.
template <typename Read>
bool readWithin(Read read, std::chrono::seconds bound = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (read())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST(Clipboard, ScriptedFormHoldsTextAndFailsWhenUnreachable)
{
    ScriptedClipboard scripted;
    Clipboard::install(&scripted);
    std::string text = "kept";
    EXPECT_FALSE(Clipboard::current().getText(text)) << "empty";
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(Clipboard::current().setText("C-U A.."));
    EXPECT_TRUE(Clipboard::current().getText(text));
    EXPECT_EQ(text, "C-U A..");
    scripted.reachable = false;
    EXPECT_FALSE(Clipboard::current().setText("x"));
    Clipboard::install(nullptr);
    EXPECT_NE(&Clipboard::current(), &scripted);
}

TEST(Clipboard, X11RoundTripThroughXclip)
{
    if (!haveXvfb())
        GTEST_SKIP() << "no Xvfb";
    std::string probe;
    if (runProgram({"xclip", "-version"}, &probe) < 0)
        GTEST_SKIP() << "no xclip";
    VirtualX x;
    ASSERT_TRUE(x.running());
    XclipClipboard clipboard;
    // Pattern text with what a shell would take apart: it must come through as is.
    const std::string pattern = "C-U A.. $(id) `id` 'q' \"d\"\nD#D .S.\n";
    ASSERT_TRUE(clipboard.setText(pattern));
    std::string seen;
    ASSERT_TRUE(readWithin([&] {
        seen.clear();
        return runProgram({"xclip", "-selection", "clipboard", "-out"}, &seen) == 0;
    }));
    EXPECT_EQ(seen, pattern);

    ASSERT_EQ(runProgramWithInput({"xclip", "-selection", "clipboard", "-in"}, "G-D ..A"), 0);
    std::string back;
    ASSERT_TRUE(readWithin([&] { return clipboard.getText(back) && back == "G-D ..A"; })) << back;

    clipboard.program = "zox2-no-such-clipboard-program";
    EXPECT_FALSE(clipboard.setText("x"));
    EXPECT_FALSE(clipboard.getText(back));
}

}  // namespace
