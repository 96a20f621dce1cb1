/*
 * Implements the alerts and file panels on DesktopServices::current(): alerts get title and
 * message trimmed to 255 bytes, and panels get a start folder taken from the start path and the
 * ';' extension list split into parts. Paths a panel returns are checked again here: open calls
 * keep only files myFilterProc shows and that fit the caller's buffer, and the save call refuses
 * folders. A path is copied to a caller's buffer only whole, with its terminator, never cut.
 */
#include "macdialogs.h"

#include "desktopservices.h"
#include "mystring.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
std::string str(const char* s)
{
    return s ? s : "";
}

// At most 255 bytes, never ending inside a UTF-8 sequence.
std::string alertText(const char* s)
{
    std::string t = str(s);
    if (t.size() <= 255)
        return t;
    size_t n = 255;
    // Backs up over continuation bytes (10xxxxxx) so the cut falls before the lead byte of a split
    // sequence: if byte 255 continues a two-byte character, n becomes 254 and that whole character
    // is dropped.
    while (n > 0 && ((unsigned char)t[n] & 0xC0) == 0x80)
        --n;
    return t.substr(0, n);
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder a panel opens in: the start path when it is a folder, the
// folder of an existing file, else none.
std::string startFolderOf(const char* startPath)
{
    const std::string p = str(startPath);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return p;
    const size_t slash = p.rfind('/');
    // A file name with no slash is relative, so its folder is the current one.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::vector<std::string> splitExtensions(const char* list)
{
    std::vector<std::string> exts;
    std::string cur;
    // Empty pieces, as in "wav;;aif" or a trailing ';', are dropped, and a null list gives none.
    for (const char* c = list ? list : ""; ; ++c) {
        if (*c == ';' || *c == 0) {
            if (!cur.empty())
                exts.push_back(cur);
            cur.clear();
            if (*c == 0)
                break;
        } else {
            cur += *c;
        }
    }
    return exts;
}

bool fits(const std::string& path, int size)
{
    // The path and its terminator must fit: a size of 10 holds at most 9 characters.
    return size > 0 && path.size() < (size_t)size;
}

bool shown(const std::string& path, const char* extensions)
{
    // The kind defaults to a file, so the path is judged by its name's extension.
    myNavItem item;
    item.path = path.c_str();
    return myFilterProc(&item, nullptr, const_cast<char*>(extensions), 0);
}

// The panel's choice, only the files the filter shows.
bool chooseFiles(const char* startPath, const char* extensions, const char* title, bool multiple,
                 std::vector<std::string>& chosen)
{
    std::vector<std::string> paths;
    // Each returned path is rechecked with the filter and empty ones dropped; false on cancel or
    // when nothing passes.
    if (!DesktopServices::current().openFiles(startFolderOf(startPath), splitExtensions(extensions), str(title),
                                              multiple, paths))
        return false;
    for (const std::string& p : paths)
        if (!p.empty() && shown(p, extensions))
            chosen.push_back(p);
    return !chosen.empty();
}
}  // namespace

void myAlertBox(void*, const char* message, const char* title)
{
    DesktopServices::current().alert(alertText(title), alertText(message));
}

void MacMessageBox(void* window, const char* message, const char* title, int)
{
    myAlertBox(window, message, title);
}

bool myOkCancelBox(void* window, const char* message, const char* title)
{
    myAlertBox(window, message, title);
    return true;
}

bool MacSaveSingleFile(const char* startPath, const char* proposedName, const char* title, char* result, int size)
{
    std::string path;
    if (!result || !DesktopServices::current().saveFileAs(startFolderOf(startPath), str(proposedName), str(title),
                                                          path))
        return false;
    // A path ending in '/' or naming an existing folder cannot be written as a file.
    if (path.empty() || path.back() == '/' || isFolder(path) || !fits(path, size))
        return false;
    std::memcpy(result, path.c_str(), path.size() + 1);
    return true;
}

bool MacOpenSingleFile(const char* startPath, const char* extensions, const char* title, char* result, int size)
{
    std::vector<std::string> chosen;
    // chooseFiles is true only with at least one path, so chosen[0] exists here; only the first
    // path is used.
    if (!result || !chooseFiles(startPath, extensions, title, false, chosen) || !fits(chosen[0], size))
        return false;
    std::memcpy(result, chosen[0].c_str(), chosen[0].size() + 1);
    return true;
}

bool MacOpenMultipleFiles(const char* startPath, const char* extensions, const char* title, int pathSize,
                          myFilenameSet* set)
{
    std::vector<std::string> chosen;
    if (!set || !chooseFiles(startPath, extensions, title, true, chosen))
        return false;
    // pathSize can narrow each slot but never widen it past sizeof(set->names[0]); zero or
    // negative means the full slot.
    const int slot = pathSize > 0 && pathSize < (int)sizeof(set->names[0]) ? pathSize : (int)sizeof(set->names[0]);
    int n = 0;
    for (const std::string& p : chosen) {
        // Once every slot is full, the remaining paths are dropped.
        if (n == (int)(sizeof(set->names) / sizeof(set->names[0])))
            break;
        if (!fits(p, slot))
            continue;
        std::memcpy(set->names[n], p.c_str(), p.size() + 1);
        ++n;
    }
    // count is written only when at least one path was stored.
    if (n == 0)
        return false;
    set->count = n;
    return true;
}

bool myFilterProc(const myNavItem* item, void*, void* extensions, int)
{
    if (!item || item->kind != kMyNavItemFile || !item->path)
        return true;
    const std::string path = item->path;
    if (isFolder(path))
        return true;
    // Only the item's own name counts: a dot in a folder above it says
    // nothing about the file.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return true;
    const std::vector<std::string> list = splitExtensions(static_cast<const char*>(extensions));
    if (list.empty())
        return true;
    for (const std::string& e : list)
        if (has_extension(name.c_str(), e.c_str()))
            return true;
    return false;
}

void myOpenTextFile(const char* path)
{
    DesktopServices::current().openFile(str(path));
}
