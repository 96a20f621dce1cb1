// This editor's file panels: the desktop's own, which add the extension to
// the name typed in a save panel, and the settings files shown by the
// desktop's opener.
#include "desktopservices.h"
#include "mydialogs.h"
#include "zuz303gui_menus.h"

bool menuOpenFiles(const std::string& start, const std::vector<std::string>& extensions, const char* title,
                   bool multiple, std::vector<std::string>& paths)
{
    return DesktopServices::current().openFiles(start, extensions, title, multiple, paths);
}

bool menuSaveFile(const std::string& start, const char* /*proposedName*/, const char* extension, const char* title,
                  std::string& path)
{
    return DesktopServices::current().saveFile(start, extension, title, path);
}

void menuOpenTextFile(const char* path)
{
    myOpenFile(path);
}
