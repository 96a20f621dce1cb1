// A file of float waves: int32 count, then per wave int32 length and the
// sample words, each XORed with the running state of a generator restarted
// for every wave (the same pass scrambles and unscrambles).
#include "wavebuffer.h"

#include "fileio.h"

#include <cstring>
#include <memory>
#include <new>

namespace {
struct Scrambler {
    uint32_t state = 0x2F6B303Du;
    uint32_t next()
    {
        // This is a linear congruential step modulo 2^32, using unsigned wraparound. Each call to
        // scramble makes a fresh Scrambler, so each wave starts from the same state.
        state = state * 1664525u + 1013904223u;
        return state;
    }
};

void scramble(uint32_t* words, int32_t n)
{
    Scrambler g;
    for (int32_t i = 0; i < n; ++i)
        words[i] ^= g.next();
}

// Returns the bytes from the current position to the end of the file and puts the position back.
// It returns -1 on any seek or tell failure, and that makes Load's length check fail.
int64_t remaining(std::FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, here, SEEK_SET) != 0)
        return -1;
    return (int64_t)end - here;
}
}  // namespace

WavePack::~WavePack()
{
    clear();
}

void WavePack::clear()
{
    for (int i = 0; i < kMaxWaves; ++i) {
        delete[] wave[i];
        wave[i] = nullptr;
        length[i] = 0;
    }
    count = 0;
}

int WavePack::add(const float* samples, int32_t n)
{
    // A zero-length wave is allowed and still gets a one-element array, so wave[i] is non-null for
    // every added index.
    if (count >= kMaxWaves || n < 0 || (n > 0 && !samples))
        return -1;
    float* copy = new float[(size_t)n + 1]();
    if (n > 0)
        std::memcpy(copy, samples, (size_t)n * sizeof(float));
    wave[count] = copy;
    length[count] = n;
    return count++;
}

int WavePack::Load(const char* path)
{
    // Far more than the waves of any instrument.
    constexpr size_t kMaxPackFileBytes = 64u << 20;
    std::FILE* f = path ? openFileForReading(path, kMaxPackFileBytes) : nullptr;
    if (!f)
        return 0;
    // Read everything into a second pack first: a damaged file leaves this one as it was.
    std::unique_ptr<WavePack> loaded(new WavePack);
    int32_t announced = 0;
    bool ok = std::fread(&announced, 4, 1, f) == 1 && announced >= 0;
    // Counts above kMaxWaves are cut to kMaxWaves, and the rest of the file is not read.
    const int32_t n = announced > kMaxWaves ? kMaxWaves : announced;
    for (int32_t i = 0; ok && i < n; ++i) {
        int32_t len = 0;
        // A length is accepted only when its samples fit in what is left of the file. A huge
        // announced length therefore fails before anything is allocated.
        ok = std::fread(&len, 4, 1, f) == 1 && len >= 0 && (int64_t)len * 4 <= remaining(f);
        if (!ok)
            break;
        std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[(size_t)len + 1]);
        ok = words && std::fread(words.get(), 4, (size_t)len, f) == (size_t)len;
        if (!ok)
            break;
        // The words are unscrambled first and then copied bit for bit into floats.
        scramble(words.get(), len);
        float* w = new float[(size_t)len + 1]();
        std::memcpy(w, words.get(), (size_t)len * 4);
        loaded->wave[i] = w;
        loaded->length[i] = len;
        loaded->count = i + 1;
    }
    std::fclose(f);
    if (!ok)
        return 0;
    // This runs only after every wave was read. The arrays move to this pack, and loaded's
    // pointers are nulled so its destructor frees none of them.
    clear();
    for (int i = 0; i < loaded->count; ++i) {
        wave[i] = loaded->wave[i];
        length[i] = loaded->length[i];
        loaded->wave[i] = nullptr;
    }
    count = loaded->count;
    loaded->count = 0;
    return 1;
}

int WavePack::Save(const char* path) const
{
    AtomicFileWriter out(path);
    std::FILE* f = out.file();
    if (!f)
        return 0;
    bool ok = std::fwrite(&count, 4, 1, f) == 1;
    for (int32_t i = 0; ok && i < count; ++i) {
        // A missing wave is written as length 0.
        const int32_t len = wave[i] ? length[i] : 0;
        std::unique_ptr<uint32_t[]> words(new uint32_t[(size_t)len + 1]);
        if (len > 0)
            std::memcpy(words.get(), wave[i], (size_t)len * 4);
        scramble(words.get(), len);
        ok = std::fwrite(&len, 4, 1, f) == 1 && std::fwrite(words.get(), 4, (size_t)len, f) == (size_t)len;
    }
    // The result is 1 only when every write and the commit succeed.
    return ok && out.commit() ? 1 : 0;
}
