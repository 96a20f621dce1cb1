/*
 * Builds a singly linked list of files found by scanning a folder, optionally descending into
 * subfolders up to kMaxDepth. Files are kept only when they match one of the extensions. Folder
 * entries come right before their contents. first and tail track the list as scan appends to it,
 * current drives getFirstEntry and nextEntry, and sort reorders files within each depth. refresh
 * clears and rebuilds the list.
 */
#include "dirlist.h"

#include "datafolder.h"
#include "mystring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// Copies src into a 256-byte field; false (field left empty) when it would not fit.
bool copyField(char (&dst)[256], const char* src)
{
    // Entry fields are 256 bytes, so names and paths of 256 characters or more are rejected whole,
    // never cut.
    const size_t n = std::strlen(src);
    if (n >= sizeof dst) {
        dst[0] = 0;
        return false;
    }
    std::memcpy(dst, src, n + 1);
    return true;
}
}  // namespace

dirList::dirList()
{
    std::strcpy(filter, "*.*");
}

dirList::~dirList()
{
    removeAll(first);
}

void dirList::setDirectory(const char* dir)
{
    std::snprintf(directory, sizeof directory, "%s", dir ? dir : "");
}

void dirList::setFilter(const char* wildcard)
{
    std::snprintf(filter, sizeof filter, "%s", wildcard ? wildcard : "");
}

void dirList::setExtensionFilter(const char* ext)
{
    // Replaces any extension list with this single extension.
    std::snprintf(extensions[0], sizeof extensions[0], "%s", ext ? ext : "");
    extensionCount = 1;
}

int dirList::refresh()
{
    // The old list is freed first, and the pointers are cleared so scan starts a new list.
    removeAll(first);
    first = tail = current = nullptr;
    scan(directory, 0);
    return 1;
}

void dirList::scan(const char* folder, int level)
{
    if (!folder || level > kMaxDepth)
        return;
    // Entries name the folder without a trailing '/'.
    char base[256];
    if (!copyField(base, folder))
        return;
    check_path(base);
    // Trailing slashes are stripped but a lone "/" is kept, so "/data//" becomes "/data".
    for (size_t len = std::strlen(base); len > 1 && base[len - 1] == '/'; --len)
        base[len - 1] = 0;
    folder = base;
    char open[512];
    const int n = std::snprintf(open, sizeof open, "%s/", folder);
    if (n < 0 || (size_t)n >= sizeof open)
        return;
    DIR* dir = opendir(open);
    if (!dir)
        return;
    int count = 0;
    while (dirent* de = readdir(dir)) {
        const char* name = de->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, ".."))
            continue;
        char full[256];
        // Entries whose full path would not fit a 256-byte field are skipped.
        const int m = std::snprintf(full, sizeof full, "%s/%s", folder, name);
        if (m < 0 || (size_t)m >= sizeof full)
            continue;  // would not fit the entry's fields
        // lstat: a link to a folder is neither listed nor entered, so a link
        // loop cannot make the scan run away.
        struct stat st;
        if (lstat(full, &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!recursive)
                continue;
            if (level + 1 > kMaxDepth)
                continue;
            // A folder entry stores its own full path and index 0, and is added before the scan
            // descends into it.
            dirEntry* head = addEntry(tail, name, full, 0, 0, level, true);
            if (!first)
                first = head;
            // addEntry returns the list it was given, so the new entry is tail->next; with no
            // tail, it is the head.
            tail = tail ? tail->next : head;
            // Descending right after the folder entry places its contents directly after it.
            scan(full, level + 1);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat target;
            // Links are followed only to files; broken links and links to folders are skipped.
            if (stat(full, &target) != 0 || S_ISDIR(target.st_mode))
                continue;
        }
        bool match = false;
        for (int i = 0; i < extensionCount && !match; ++i)
            match = has_extension(name, extensions[i]);
        if (!match)
            continue;
        // Files store the folder they are in, and index counts matching files within that folder
        // only.
        dirEntry* head = addEntry(tail, name, folder, count, 0, level, false);
        if (!first)
            first = head;
        tail = tail ? tail->next : head;
        ++count;
    }
    closedir(dir);
}

dirEntry* dirList::addEntry(dirEntry* list, const char* name, const char* path, int index, int reserved,
                            int level, bool isFolder)
{
    dirEntry* e = new dirEntry;
    copyField(e->filename, name ? name : "");
    copyField(e->path, path ? path : "");
    e->index = index;
    e->reserved = reserved;
    e->subLevel = level;
    e->directoryFlag = isFolder ? 1 : 0;
    if (!list)
        return e;
    // Walks to the end; called with tail, this is one step.
    dirEntry* last = list;
    while (last->next)
        last = last->next;
    last->next = e;
    return list;
}

dirEntry* dirList::getFirstEntry()
{
    current = first;
    return current;
}

dirEntry* dirList::nextEntry()
{
    if (current)
        current = current->next;
    return current;
}

int dirList::getCount(dirEntry* from)
{
    int n = 0;
    for (; from; from = from->next)
        ++n;
    return n;
}

void dirList::removeAll(dirEntry* from)
{
    while (from) {
        dirEntry* next = from->next;
        delete from;
        from = next;
    }
}

int dirList::collect(dirEntry** array, int max)
{
    int n = 0;
    // Fills at most max slots and returns how many were filled.
    for (dirEntry* e = first; e && n < max; e = e->next)
        array[n++] = e;
    return n;
}

void dirList::sort()
{
    const int total = getCount(first);
    if (total < 2)
        return;
    std::vector<dirEntry*> all(total);
    const int n = collect(all.data(), total);
    auto key = [](const dirEntry* e) { return std::string(e->path) + "\\" + e->filename; };
    // Each depth's files are sorted by path and name and put back into the slots that depth's
    // files held, so folder entries stay where they were. Only depths 0 to 9 are sorted.
    for (int level = 0; level <= 9; ++level) {
        std::vector<int> slots;
        std::vector<dirEntry*> files;
        for (int i = 0; i < n; ++i)
            if (!all[i]->directoryFlag && all[i]->subLevel == level) {
                slots.push_back(i);
                files.push_back(all[i]);
            }
        std::stable_sort(files.begin(), files.end(),
                         [&](const dirEntry* a, const dirEntry* b) { return key(a) < key(b); });
        for (size_t k = 0; k < slots.size(); ++k)
            all[slots[k]] = files[k];
    }
    // The list is relinked in array order and iteration restarts from getFirstEntry.
    for (int i = 0; i + 1 < n; ++i)
        all[i]->next = all[i + 1];
    all[n - 1]->next = nullptr;
    first = all[0];
    tail = all[n - 1];
    current = nullptr;
}
