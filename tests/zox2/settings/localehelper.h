// Switches the whole process to a comma-decimal locale for one test, the way
// a host might. When the system has no such locale installed, one is built
// from the locale sources into a temporary folder.
#pragma once

#include "testsupport.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class CommaLocale {
public:
    CommaLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (tryLocale(name))
                return;
        folder = makeTempDir("zox2locale");
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + folder + "de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            reason = "localedef could not build de_DE (is the locales package installed?)";
            return;
        }
        setenv("LOCPATH", folder.c_str(), 1);
        if (!tryLocale("de_DE.UTF-8"))
            reason = "de_DE.UTF-8 built but not accepted";
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved.c_str());
        if (!folder.empty()) {
            unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    bool active() const { return ok; }
    const std::string& why() const { return reason; }

private:
    bool tryLocale(const char* name)
    {
        if (!std::setlocale(LC_ALL, name))
            return false;
        ok = std::localeconv()->decimal_point[0] == ',';
        return ok;
    }
    std::string saved;
    std::string folder;
    std::string reason = "no comma-decimal locale";
    bool ok = false;
};
