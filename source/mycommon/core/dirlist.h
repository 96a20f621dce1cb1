// Lists every file with one extension in a folder and its sub-folders, in the
// order the file system returns them; each sub-folder is an entry of its own,
// followed at once by its contents. The menus sort what they show.
#pragma once

class dirEntry {
public:
    dirEntry() = default;
    char* getFilename() { return filename; }
    char* getPath() { return path; }
    int getSubLevel() const { return subLevel; }
    bool isDirectory() const { return directoryFlag != 0; }

    int index = 0;     // matching files of the same folder listed before it
    int reserved = 0;
    int subLevel = 0;  // 0 for the listed folder's own entries
    int directoryFlag = 0;
    char filename[256] = {};
    char path[256] = {};  // file: the folder holding it; folder: its own path
    dirEntry* next = nullptr;
};

class dirList {
public:
    // Sub-folders deeper than this are not entered.
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxExtensions = 10;

    dirList();
    ~dirList();
    dirList(const dirList&) = delete;
    dirList& operator=(const dirList&) = delete;

    void setDirectory(const char* dir);
    void setFilter(const char* wildcard);
    void setExtensionFilter(const char* ext);

    int refresh();
    void scan(const char* folder, int level);
    static dirEntry* addEntry(dirEntry* list, const char* name, const char* path, int index, int reserved,
                              int level, bool isFolder);

    dirEntry* getFirstEntry();
    dirEntry* getCurrentEntry() { return current; }
    dirEntry* nextEntry();
    static int getCount(dirEntry* from);
    static void removeAll(dirEntry* from);

    // Sorts the files of each depth level among their own positions by path
    // and name; folders keep their places. Nothing in the editor calls it.
    void sort();

    const char* getDirectory() const { return directory; }
    const char* getFilter() const { return filter; }

private:
    int collect(dirEntry** array, int max);

    dirEntry* first = nullptr;
    dirEntry* tail = nullptr;  // lets appends run in constant time
    dirEntry* current = nullptr;
    char directory[256] = {};
    char filter[256] = {};
    char unused[256] = {};
    char extensions[kMaxExtensions][256] = {};
    int extensionCount = 0;
    bool recursive = true;
};
