// What a drag-and-drop carries: a list of texts or file paths.
#pragma once

#include <string>
#include <vector>

#include "cbaseobject.h"

// Holds the dragged items in the order they were added, each marked as a file path or as text.
class CDragContainer : public CBaseObject {
public:
    enum Type { kFile = 0, kText };
    void add(const std::string& data, Type type = kFile) { items.push_back({data, type}); }
    int32_t getCount() const { return static_cast<int32_t>(items.size()); }
    const char* getString(int32_t index, Type* type = nullptr) const {
        // An index outside 0..count-1 gives null and leaves *type untouched.
        if (index < 0 || index >= getCount()) return nullptr;
        if (type) *type = items[index].second;
        // The pointer stays valid until the next add or the container's destruction.
        return items[index].first.c_str();
    }

private:
    std::vector<std::pair<std::string, Type>> items;
};
