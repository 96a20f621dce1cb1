// Where the analyzer's clipboard commands reach the system clipboard: its
// text in and out. Tests put a clipboard of their own in its place.
#pragma once

#include <string>

namespace analyzer {

struct ClipboardAccess {
    // False when the clipboard could not be reached (or, for get, holds no text).
    bool (*getText)(std::string& text);
    bool (*setText)(const std::string& text);
};

// Null functions go back to the system clipboard.
void setClipboardAccess(const ClipboardAccess& access);

}  // namespace analyzer
