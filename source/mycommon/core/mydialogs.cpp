/*
 * Adapts C-style alert, question and file-panel calls to the object returned by
 * DesktopServices::current(). Each wrapper turns null C strings into empty std::strings and
 * forwards the call. Any chosen path is then copied back into the caller's fixed buffer through
 * copyOut. Opening web pages and files, and the existence check, follow the same pattern, and the
 * Mac-named helpers give plain answers.
 */
#include "mydialogs.h"

#include "desktopservices.h"
#include "fileio.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Copies at most size - 1 bytes and always terminates; e.g. a 10-character path into size 8 keeps
// 7 characters plus the zero. A null buffer or a non-positive size writes nothing.
void copyOut(const std::string& text, char* result, int size)
{
    if (!result || size <= 0)
        return;
    const size_t n = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    std::memcpy(result, text.data(), n);
    result[n] = 0;
}

std::string str(const char* s)
{
    return s ? s : "";
}
}  // namespace

void myAlertBox(const char* text, const char* title)
{
    DesktopServices::current().alert(str(title), str(text));
}

void mySaveFailedAlert(const char* path, const char* title)
{
    myAlertBox(("Could not save \"" + str(path) + "\".").c_str(), title);
}

int OKCancelAlert(const char* text, const char* title)
{
    const int answer =
        DesktopServices::current().question(str(title), str(text), {"OK", "Cancel", "Don't ask again"});
    // Maps the button index to the header's codes: index 0 gives 1, index 2 gives 3, and index 1
    // or any other returned value gives 2.
    return answer == 0 ? 1 : (answer == 2 ? 3 : 2);
}

bool myOkCancelBox(const char* text, const char* title)
{
    return OKCancelAlert(text, title) == 1;
}

bool mySaveSingleFile(const char* startFolder, const char* extension, const char* prompt, char* result, int size)
{
    std::string path;
    if (!DesktopServices::current().saveFile(str(startFolder), str(extension), str(prompt), path))
        return false;
    copyOut(path, result, size);
    return true;
}

bool myOpenSingleFile(const char* startFolder, const char** extensions, const char* prompt, char* result, int size)
{
    std::vector<std::string> exts;
    for (int i = 0; extensions && extensions[i]; ++i)
        exts.push_back(extensions[i]);
    std::vector<std::string> paths;
    // A panel that succeeds but returns no path is treated like a cancel.
    if (!DesktopServices::current().openFiles(str(startFolder), exts, str(prompt), false, paths) || paths.empty())
        return false;
    copyOut(paths[0], result, size);
    return true;
}

bool myOpenSingleFile(const char* startFolder, const char* extension, const char* prompt, char* result, int size)
{
    // Wraps the single extension in a null-terminated list; a null extension makes an empty list,
    // so no filter is passed.
    const char* list[2] = {extension, nullptr};
    return myOpenSingleFile(startFolder, list, prompt, result, size);
}

bool myOpenMultipleFiles(const char* startFolder, const char* extension, const char* prompt, myFilenameSet* set)
{
    std::vector<std::string> paths;
    std::vector<std::string> exts;
    // A null or empty extension means no filter at all.
    if (extension && *extension)
        exts.push_back(extension);
    // A null set returns false before any panel opens.
    if (!set || !DesktopServices::current().openFiles(str(startFolder), exts, str(prompt), true, paths))
        return false;
    int n = 0;
    for (const std::string& p : paths) {
        // The set holds 128 names of 256 bytes; further selections are dropped and longer names
        // are cut to 255 characters by copyOut.
        if (n == 128)
            break;
        copyOut(p, set->names[n++], 256);
    }
    set->count = n;
    return true;
}

void myOpenURL(const char* url)
{
    DesktopServices::current().openURL(str(url));
}

const char* getMakerWebSite()
{
    const char* site = std::getenv("ZOX2_WEBSITE");
    // An unset or empty variable falls back to the built-in site.
    return (site && *site) ? site : "https://www.kelvarin.example";
}

void checkForUpdate(const char* version)
{
    const std::string url = std::string(getMakerWebSite()) + "/checkUpdate.php?version=" + percentEncode(str(version));
    DesktopServices::current().openURL(url);
}

void myOpenFile(const char* path)
{
    DesktopServices::current().openFile(str(path));
}

bool myFileExists(const char* path)
{
    if (!path)
        return false;
    // A plain file that can be opened; a pipe is refused, not waited on.
    std::FILE* f = openFileForReading(path, SIZE_MAX);
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

void printDebugString(const char* fmt, const char* text)
{
    // The text is formatted by fmt; a null fmt prints it as-is through "%s", and a null text
    // prints as empty.
    std::printf(fmt ? fmt : "%s", text ? text : "");
}

void getDocumentsDirectoryMac(char* result, int size)
{
    // An unset HOME leaves result as an empty string.
    copyOut(str(std::getenv("HOME")), result, size);
}

const char* makeBundlePathMac(char*)
{
    return nullptr;  // no host bundle resources on Linux
}
