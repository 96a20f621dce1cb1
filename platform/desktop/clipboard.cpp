#include "clipboard.h"

#include "desktopservices.h"

namespace {
XclipClipboard defaultClipboard;
Clipboard* installed = nullptr;
}  // namespace

Clipboard& Clipboard::current()
{
    return installed ? *installed : defaultClipboard;
}

void Clipboard::install(Clipboard* clipboard)
{
    installed = clipboard;
}

// xclip keeps serving the selection from a process of its own after the
// call returns; its output goes nowhere so nothing of ours is held open.
bool XclipClipboard::setText(const std::string& text)
{
    return runProgramWithInput({program, "-selection", "clipboard", "-in"}, text) == 0;
}

bool XclipClipboard::getText(std::string& text)
{
    std::string out;
    if (runProgramWithInput({program, "-selection", "clipboard", "-out"}, std::string(), &out) != 0)
        return false;
    text = out;
    return true;
}

bool ScriptedClipboard::setText(const std::string& text)
{
    if (!reachable)
        return false;
    content = text;
    hasText = true;
    return true;
}

bool ScriptedClipboard::getText(std::string& text)
{
    if (!reachable || !hasText)
        return false;
    text = content;
    return true;
}
