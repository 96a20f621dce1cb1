// A small typed value tree standing in for the platform's property-list
// types: a dictionary of named values, a block of bytes, a string or a
// number. Audio Unit state and value texts travel in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AUValue {
public:
    enum class Kind { Dictionary, Data, String, Number };

    static std::unique_ptr<AUValue> dictionary();
    static std::unique_ptr<AUValue> data(const void* bytes, size_t size);
    static std::unique_ptr<AUValue> string(const std::string& text);
    static std::unique_ptr<AUValue> number(double value);

    Kind kind() const { return type; }
    bool isDictionary() const { return type == Kind::Dictionary; }
    bool isData() const { return type == Kind::Data; }
    bool isString() const { return type == Kind::String; }
    bool isNumber() const { return type == Kind::Number; }

    // Dictionary: set replaces any value under the key; find gives null for a
    // missing key or when this is no dictionary.
    void set(const std::string& key, std::unique_ptr<AUValue> value);
    const AUValue* find(const std::string& key) const;
    bool remove(const std::string& key);
    size_t count() const { return entries.size(); }

    // The contents of the other kinds (empty or 0 for another kind).
    const std::vector<uint8_t>& bytes() const { return block; }
    const std::string& text() const { return str; }
    double value() const { return num; }

    std::unique_ptr<AUValue> copy() const;

private:
    explicit AUValue(Kind kind) : type(kind) {}
    Kind type;
    std::map<std::string, std::unique_ptr<AUValue>> entries;
    std::vector<uint8_t> block;
    std::string str;
    double num = 0.0;
};
