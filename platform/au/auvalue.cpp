/*
 * Builds AUValue trees from factory functions, each returning an owned node of one kind.
 * Dictionary children are owned through unique_ptr, so copy recurses to clone the whole tree
 * rather than share nodes.
 */
#include "auvalue.h"

std::unique_ptr<AUValue> AUValue::dictionary()
{
    return std::unique_ptr<AUValue>(new AUValue(Kind::Dictionary));
}

std::unique_ptr<AUValue> AUValue::data(const void* bytes, size_t size)
{
    std::unique_ptr<AUValue> v(new AUValue(Kind::Data));
    // A null pointer or zero size leaves the block empty instead of copying.
    if (bytes && size)
        v->block.assign((const uint8_t*)bytes, (const uint8_t*)bytes + size);
    return v;
}

std::unique_ptr<AUValue> AUValue::string(const std::string& text)
{
    std::unique_ptr<AUValue> v(new AUValue(Kind::String));
    v->str = text;
    return v;
}

std::unique_ptr<AUValue> AUValue::number(double value)
{
    std::unique_ptr<AUValue> v(new AUValue(Kind::Number));
    v->num = value;
    return v;
}

void AUValue::set(const std::string& key, std::unique_ptr<AUValue> value)
{
    // On a node that is not a dictionary, or with a null value, nothing is stored and the passed
    // value is destroyed on return.
    if (type == Kind::Dictionary && value)
        entries[key] = std::move(value);
}

const AUValue* AUValue::find(const std::string& key) const
{
    if (type != Kind::Dictionary)
        return nullptr;
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.get();
}

bool AUValue::remove(const std::string& key)
{
    return type == Kind::Dictionary && entries.erase(key) > 0;
}

std::unique_ptr<AUValue> AUValue::copy() const
{
    std::unique_ptr<AUValue> v(new AUValue(type));
    // Copies every field whatever the kind; each child is copied in turn, giving a deep copy.
    for (const auto& e : entries)
        v->entries[e.first] = e.second->copy();
    v->block = block;
    v->str = str;
    v->num = num;
    return v;
}
