/*
 * Routes the analyzer's clipboard text through a replaceable pair of functions, gAccess. They
 * start as the system clipboard, or, when clipboard.h is absent at compile time, as stubs that
 * always fail. CopyTextFromClipboard and PasteTextToClipboard adapt them to a C buffer and an
 * error flag.
 */
#include "analyzerclipboard.h"

#include <algorithm>
#include <cstring>

#include "analyzedialog.h"

#if __has_include("clipboard.h")
#include "clipboard.h"
#define ZOX2_HAVE_CLIPBOARD 1
#endif

namespace analyzer {

namespace {

#ifdef ZOX2_HAVE_CLIPBOARD
bool systemGet(std::string& text) { return Clipboard::current().getText(text); }
bool systemSet(const std::string& text) { return Clipboard::current().setText(text); }
#else
// No system clipboard in this build yet.
bool systemGet(std::string&) { return false; }
bool systemSet(const std::string&) { return false; }
#endif

ClipboardAccess gAccess{systemGet, systemSet};

}  // namespace

void setClipboardAccess(const ClipboardAccess& access)
{
    gAccess.getText = access.getText ? access.getText : systemGet;
    gAccess.setText = access.setText ? access.setText : systemSet;
}

bool CopyTextFromClipboard(char* buffer, size_t size)
{
    if (!buffer || !size) return false;
    std::string text;
    const bool reached = gAccess.getText(text);
    if (!reached) text.clear();
    // Truncated to leave room for the zero: a 10-byte buffer takes at most 9 characters.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return reached;
}

bool PasteTextToClipboard(const char* text, size_t length)
{
    if (!text && length) return true;
    // setText reports success while this function reports an error, hence the negation; a null
    // text with length 0 puts an empty string.
    return !gAccess.setText(std::string(text ? text : "", length));
}

}  // namespace analyzer
