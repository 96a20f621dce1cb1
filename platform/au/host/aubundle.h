// An Audio Unit bundle as a host loads it: the shared library, opened with
// its symbols kept to itself, and its component entries by name. The bundle
// carries its own copy of our platform layers; units and views opened
// through its entries must be closed before the bundle goes.
#pragma once

#include "audiounit.h"

#include <memory>
#include <string>

class AUBundle {
public:
    // Null and a message when the library cannot be loaded.
    static std::unique_ptr<AUBundle> load(const std::string& path, std::string* error = nullptr);
    ~AUBundle();
    AUBundle(const AUBundle&) = delete;
    AUBundle& operator=(const AUBundle&) = delete;

    // The exported entry of that name, or null.
    ComponentRoutine entry(const char* name) const;
    const std::string& path() const { return file; }

private:
    AUBundle(void* library, std::string path) : library(library), file(std::move(path)) {}
    void* library;
    std::string file;
};
