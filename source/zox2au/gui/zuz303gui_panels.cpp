// The 32-bit editor's file panels: the build's own alerts-and-panels calls,
// which propose a name in a save panel, show only the files whose extension
// is listed, and hand back at most 128 paths of up to 255 characters.
#include <memory>

#include "macdialogs.h"
#include "zuz303gui_menus.h"

namespace {

std::string joined(const std::vector<std::string>& extensions)
{
    std::string list;
    for (const std::string& e : extensions)
        list += (list.empty() ? "" : ";") + e;
    return list;
}

const char* startOf(const std::string& start)
{
    return start.empty() ? nullptr : start.c_str();
}

}  // namespace

bool menuOpenFiles(const std::string& start, const std::vector<std::string>& extensions, const char* title,
                   bool multiple, std::vector<std::string>& paths)
{
    paths.clear();
    const std::string list = joined(extensions);
    if (!multiple) {
        char path[kMenuPathSize];
        if (!MacOpenSingleFile(startOf(start), list.c_str(), title, path, (int)sizeof path))
            return false;
        paths.push_back(path);
        return true;
    }
    // Value-initialised: every path slot starts empty.
    auto set = std::make_unique<myFilenameSet>();
    if (!MacOpenMultipleFiles(startOf(start), list.c_str(), title, kMenuPathSize, set.get()))
        return false;
    for (int i = 0; i < set->count; ++i)
        paths.push_back(set->names[i]);
    return true;
}

bool menuSaveFile(const std::string& start, const char* proposedName, const char* /*extension*/, const char* title,
                  std::string& path)
{
    char chosen[kMenuPathSize];
    if (!MacSaveSingleFile(startOf(start), proposedName, title, chosen, (int)sizeof chosen))
        return false;
    path = chosen;
    return true;
}

void menuOpenTextFile(const char* path)
{
    myOpenTextFile(path);
}
