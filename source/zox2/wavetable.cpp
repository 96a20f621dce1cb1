/*
 * Builds wavetables either over arrays that already exist or from a file. LoadMapped reads the
 * file's map, starts, lengths and samples into local vectors and checks them against the class
 * limits. It then swaps them into the owned vectors and points the public pointers at them. A
 * failure at any step returns false and leaves the previous table as it was.
 */
#include "wavetable.h"

#include "fileio.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Stores the given pointers without copying the arrays, so they must outlive the table.
Wavetable::Wavetable(const uint8_t* map_, int32_t mapSize_, const int32_t* starts_, const int32_t* lengths_,
                     const float* data_, int32_t tableCount_)
    : map(map_), lengths(lengths_), mapSize(mapSize_), starts(starts_), data(data_), tableCount(tableCount_),
      loaded(true)
{
}

Wavetable::Wavetable()
    : map(nullptr), lengths(nullptr), mapSize(0), starts(nullptr), data(nullptr), tableCount(0), loaded(false)
{
}

namespace {

// Closes the file on every return path of LoadMapped.
struct FileCloser {
    FILE* f;
    ~FileCloser()
    {
        if (f)
            std::fclose(f);
    }
};

// Sizes out to count and reads exactly that many elements; a count of 0 reads nothing and
// succeeds.
template <typename T>
bool readAll(FILE* f, std::vector<T>& out, size_t count)
{
    out.resize(count);
    return count == 0 || std::fread(out.data(), sizeof(T), count, f) == count;
}

}  // namespace

bool Wavetable::LoadMapped(const char* path)
{
    if (!path)
        return false;
    // The largest file a table the limits below allow can take.
    constexpr size_t kMaxFileBytes =
        12 + kMaxMapSize + 2 * sizeof(int32_t) * kMaxTableCount + sizeof(float) * (size_t)kMaxSamples;
    FileCloser file{openFileForReading(path, kMaxFileBytes)};
    FILE* f = file.f;
    if (!f)
        return false;
    char magic[4];
    int32_t counts[2];
    if (std::fread(magic, 1, 4, f) != 4 || std::memcmp(magic, "apro", 4) != 0)
        return false;
    if (std::fread(counts, sizeof(int32_t), 2, f) != 2)
        return false;
    const int32_t newMapSize = counts[0], newCount = counts[1];
    if (newMapSize < 1 || newMapSize > kMaxMapSize || newCount < 1 || newCount > kMaxTableCount)
        return false;

    std::vector<uint8_t> newMap;
    std::vector<int32_t> newStarts, newLengths;
    if (!readAll(f, newMap, (size_t)newMapSize) || !readAll(f, newStarts, (size_t)newCount) ||
        !readAll(f, newLengths, (size_t)newCount))
        return false;
    // Each map byte must name an existing cycle, so cycleFor never returns an index past starts or
    // lengths.
    for (uint8_t m : newMap)
        if (m >= newCount)
            return false;
    // The total is kept in 64 bits and checked after each add, so huge lengths stop at kMaxSamples
    // instead of wrapping.
    int64_t total = 0;
    for (int32_t n : newLengths) {
        if (n < 1)
            return false;
        total += n;
        if (total > kMaxSamples)
            return false;
    }
    // Every cycle must lie inside the sample block; for example, start 1000 with length 64 needs a
    // total of at least 1064. Cycles may overlap.
    for (int32_t i = 0; i < newCount; ++i)
        if (newStarts[i] < 0 || (int64_t)newStarts[i] + newLengths[i] > total)
            return false;
    // The magnitude test below is negated so that NaN, which fails every comparison, is also
    // refused.
    std::vector<float> newData;
    if (!readAll(f, newData, (size_t)total))
        return false;
    // A band-limited cycle of unit amplitude overshoots to about 1.18 at most
    // (Gibbs); anything beyond the bound is damage, however finite.
    for (float x : newData)
        if (!(std::fabs(x) <= kMaxSampleMagnitude))
            return false;

    ownMap.swap(newMap);
    ownStarts.swap(newStarts);
    ownLengths.swap(newLengths);
    ownData.swap(newData);
    // The pointers are set again after the swap because the data now lives in the owned vectors.
    map = ownMap.data();
    starts = ownStarts.data();
    lengths = ownLengths.data();
    data = ownData.data();
    mapSize = newMapSize;
    tableCount = newCount;
    loaded = true;
    return true;
}
