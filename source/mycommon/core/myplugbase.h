// A generic table of named parameters (no feature uses it).
#pragma once

#include <cstddef>
#include <cstdint>

// Inline table of up to kMaxParameters entries, filled in order by addParameter.
class myPlugBase {
public:
    enum { kMaxParameters = 1024, kNameSize = 80 };
    struct Entry {
        // Position in entries, equal to the order of adding.
        int32_t index;
        int32_t controlId;
        // Opaque pointer set by setParameterData and returned unchanged by the getters; the table
        // never frees it.
        void* data;
        char name[kNameSize];
        char label[kNameSize];
        char display[kNameSize];
        void* extra;
    };

    myPlugBase() = default;
    virtual ~myPlugBase() = default;

    int addParameter(int controlId, const char* name, float value);  // 0 when full
    int getParameterIndex(const char* name) const;                   // -1 when unknown
    void* getParameterByName(const char* name) const;
    int getParameterIndexFromControlID(int id) const;
    void setParameterData(int index, void* data);
    void* getParameterDataPtr(int index) const;
    int getCount() const { return count; }
    // The defaults do nothing and report 1.
    virtual int savePatch(const char* /*path*/) { return 1; }
    virtual int loadPatch(const char* /*path*/) { return 1; }

protected:
    // 1024 entries of 264 bytes on a 64-bit build, about 264 KiB inside each object.
    Entry entries[kMaxParameters] = {};
    int32_t count = 0;
};

class myPlugExt : public myPlugBase {
public:
    enum { kPathSize = 1024 };
    struct ExtEntry {
        int32_t id;
        char name[kNameSize];
        float defaultValue;
        float minimum;
        float maximum;
    };

    explicit myPlugExt(const char* folder = nullptr);

    // These overloads hide myPlugBase::addParameter, so calls through a myPlugExt reach only the
    // ext table, never entries.
    int addParameter(int id, const char* name, float defaultValue);
    int addParameter(int id, const char* name, float minimum, float maximum, float defaultValue);
    const ExtEntry* getExtEntry(int i) const { return i >= 0 && i < extCount ? &extEntries[i] : nullptr; }
    int getExtCount() const { return extCount; }

    const char* getPlugDir(char* buffer = nullptr, size_t size = kPathSize) const;
    char* makeLocalPath(char* buffer, size_t size, const char* name) const;
    char* makeLocalPath(const char* name);

private:
    // Set once by the constructor, cut to 1023 characters.
    char folder[kPathSize] = {};
    // Scratch buffer for the one-argument makeLocalPath.
    char path[kPathSize] = {};
    ExtEntry extEntries[kMaxParameters] = {};
    int32_t extCount = 0;
};
