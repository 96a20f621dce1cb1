// Where the data folder is: settings, maps, skins, patterns and the start-up
// bank all live below it.
#pragma once

#include <cstddef>

// The data folder with a final '/': $ZOX2_DATA_FOLDER when set, else
// $XDG_DATA_HOME/Kelvarin/ZOX2/, else ~/.local/share/Kelvarin/ZOX2/.
// Copies it into buffer (when given) and returns it; an empty text when the
// path would not fit.
const char* getPlugDir(char* buffer = nullptr, size_t size = 0);

// buffer := data folder + name, backslashes turned to '/'. Returns buffer, or
// nullptr (buffer left empty) when the result does not fit.
char* makeLocalPath(char* buffer, size_t size, const char* name);

// Turns backslashes into slashes in place.
char* check_path(char* path);
