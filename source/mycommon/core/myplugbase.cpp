/*
 * Implements two fixed-size parameter tables. myPlugBase appends named entries with a control id
 * and finds them by case-insensitive name or by id, keeping an opaque data pointer per entry.
 * myPlugExt keeps a second table of ranges and defaults. It also joins names onto a stored folder
 * to build paths.
 */
#include "myplugbase.h"

#include "mystring.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
void copyText(char* dst, size_t size, const char* src)
{
    // snprintf cuts to size - 1 and terminates; a null source gives an empty string.
    std::snprintf(dst, size, "%s", src ? src : "");
}
}  // namespace

int myPlugBase::addParameter(int controlId, const char* name, float /*value*/)
{
    if (count >= kMaxParameters)
        return 0;
    Entry& e = entries[count];
    // Zeroes data, label, display and extra, which are not set here; the value argument is
    // ignored.
    e = Entry{};
    e.index = count;
    e.controlId = controlId;
    copyText(e.name, sizeof(e.name), name);
    ++count;
    return 1;
}

int myPlugBase::getParameterIndex(const char* name) const
{
    if (!name)
        return -1;
    // Linear search where the first match wins, so a name added twice, in any case, resolves to
    // the earlier entry.
    for (int i = 0; i < count; ++i)
        if (!strcasecmp(entries[i].name, name))
            return i;
    return -1;
}

void* myPlugBase::getParameterByName(const char* name) const
{
    const int i = getParameterIndex(name);
    return i < 0 ? nullptr : entries[i].data;
}

int myPlugBase::getParameterIndexFromControlID(int id) const
{
    for (int i = 0; i < count; ++i)
        if (entries[i].controlId == id)
            return i;
    return -1;
}

void myPlugBase::setParameterData(int index, void* data)
{
    if (index >= 0 && index < count)
        entries[index].data = data;
}

void* myPlugBase::getParameterDataPtr(int index) const
{
    return index >= 0 && index < count ? entries[index].data : nullptr;
}

myPlugExt::myPlugExt(const char* dir)
{
    copyText(folder, sizeof(folder), dir);
}

int myPlugExt::addParameter(int id, const char* name, float defaultValue)
{
    // The short form gives the range 0 to 1.
    return addParameter(id, name, 0.f, 1.f, defaultValue);
}

int myPlugExt::addParameter(int id, const char* name, float minimum, float maximum, float defaultValue)
{
    // Unlike the base table, a full table returns the unchanged count instead of 0; otherwise the
    // new count, e.g. 1 for the first entry.
    if (extCount >= kMaxParameters)
        return extCount;
    ExtEntry& e = extEntries[extCount];
    e.id = id;
    copyText(e.name, sizeof(e.name), name);
    e.defaultValue = defaultValue;
    e.minimum = minimum;
    e.maximum = maximum;
    return ++extCount;
}

const char* myPlugExt::getPlugDir(char* buffer, size_t size) const
{
    if (buffer && size)
        copyText(buffer, size, folder);
    return folder;
}

char* myPlugExt::makeLocalPath(char* buffer, size_t size, const char* name) const
{
    if (!buffer || !size)
        return nullptr;
    // Plain concatenation: folder "/a/b/" and name "x.wav" give "/a/b/x.wav", with no separator
    // inserted, so the folder is expected to end with one.
    const int n = std::snprintf(buffer, size, "%s%s", folder, name ? name : "");
    // On truncation the buffer is emptied and nullptr returned instead of a cut path.
    if (n < 0 || (size_t)n >= size) {
        buffer[0] = 0;
        return nullptr;
    }
    // check_path turns backslashes into '/' in place, and its result is what the caller gets.
    return check_path(buffer);
}

char* myPlugExt::makeLocalPath(const char* name)
{
    // Builds into the object's own path member, so each call overwrites the previous result.
    return makeLocalPath(path, sizeof(path), name);
}
