// Reads the first channel of a 16-bit PCM RIFF/WAVE or AIFF file. Every size
// in the file is checked against the file's real length before it is used, so
// a damaged or lying header gives a clean 0 and leaves the buffer as it was.
#include "wavebuffer.h"

#include "fileio.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

uint16_t flipEndian16(uint16_t v)
{
    return (uint16_t)((v >> 8) | (v << 8));
}

uint32_t flipEndian32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint32_t FlipLong(uint32_t v)
{
    return flipEndian32(v);
}

// Reads in host byte order, through memcpy so p need not be aligned.
uint32_t FetchLong(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreLong(void* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Only b[1] of the exponent is read. Example: StoreFloat writes 44100 Hz as mantissa 44100 << 16
// with exponent low byte 14. Here shift = 30 - 14 = 16, and m >> 16 gives 44100 back.
uint32_t ConvertFloat(const unsigned char* b)
{
    const int e = b[1];
    const uint32_t m = ((uint32_t)b[2] << 24) | ((uint32_t)b[3] << 16) | ((uint32_t)b[4] << 8) | b[5];
    // The shift comes from the file: only exponents giving 1 Hz .. 2^31 Hz
    // are rates (e = 30 would already be 2^31 or more).
    if (e > 29 || m == 0)
        return 0;
    const int shift = 30 - e;
    uint32_t rate = m >> shift;
    // Rounds to nearest, using the first bit shifted out.
    if ((m >> (shift - 1)) & 1u)
        rate += 1;
    return rate > 0x7FFFFFFFu ? 0 : rate;
}

void StoreFloat(unsigned char* b, uint32_t value)
{
    std::memset(b, 0, 10);
    if (value == 0)
        return;
    int top = 31;
    // Finds the highest set bit. value is non-zero here, so the loop stops.
    while (!(value & (1u << top)))
        --top;
    // Shifts the mantissa so its top bit is set, as the extended format stores it.
    const uint32_t m = value << (31 - top);
    b[1] = (unsigned char)(top - 1);  // low byte of the biased exponent (0x3FFF + top)
    b[2] = (unsigned char)(m >> 24);
    b[3] = (unsigned char)(m >> 16);
    b[4] = (unsigned char)(m >> 8);
    b[5] = (unsigned char)m;
}

int readChunk(ChunkHeader* header, std::FILE* file)
{
    unsigned char raw[8];
    if (std::fread(raw, 1, 8, file) != 8)
        return 0;
    std::memcpy(header->id, raw, 4);
    // The size keeps the file's byte order, and callers flip it as the format needs.
    header->size = FetchLong(raw + 4);
    return 1;
}

namespace {
uint32_t le32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t le16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}
uint32_t be32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}
uint16_t be16(const unsigned char* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

bool seekTo(std::FILE* f, int64_t pos)
{
    // Negative positions are refused outright instead of being passed to fseek.
    return pos >= 0 && pos <= (int64_t)0x7FFFFFFFFFFFLL && std::fseek(f, (long)pos, SEEK_SET) == 0;
}

bool readAt(std::FILE* f, int64_t pos, unsigned char* out, size_t n)
{
    return seekTo(f, pos) && std::fread(out, 1, n, f) == n;
}

int64_t fileLength(std::FILE* f)
{
    // Leaves the file positioned at its end. Every later read here goes through readAt, which
    // seeks first.
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long len = std::ftell(f);
    return len < 0 ? -1 : (int64_t)len;
}

// Reads `frames` frames of `stride` bytes starting at `start`, keeping the
// first channel's 16-bit sample of each, then hands them to the buffer.
int readSamples(WaveBuffer* buffer, std::FILE* f, int64_t start, int64_t frames, int64_t stride, bool bigEndian,
                int32_t rate)
{
    // Each frame must hold at least the first channel's two bytes, and the count must fit the
    // buffer's int32 frame count.
    if (frames <= 0 || frames > 0x7FFFFFFF || stride < 2)
        return 0;
    std::unique_ptr<float[]> samples(new (std::nothrow) float[(size_t)frames]);
    if (!samples || !seekTo(f, start))
        return 0;
    const int64_t framesPerRead = 16384;
    // Reads in blocks of 16384 frames. For stereo 16-bit (stride 4) that is a 64 KiB scratch
    // buffer, whatever the file's length.
    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[(size_t)(framesPerRead * stride)]);
    if (!raw)
        return 0;
    for (int64_t done = 0; done < frames;) {
        const int64_t now = frames - done < framesPerRead ? frames - done : framesPerRead;
        // A short read anywhere fails the whole load. The buffer is touched only by adopt, once
        // every frame is converted.
        if (std::fread(raw.get(), 1, (size_t)(now * stride), f) != (size_t)(now * stride))
            return 0;
        for (int64_t k = 0; k < now; ++k) {
            const unsigned char* p = raw.get() + k * stride;
            const int16_t v = (int16_t)(bigEndian ? be16(p) : le16(p));
            // Dividing by 32767 maps 32767 to 1.0 and -32768 to slightly below -1.0.
            samples[(size_t)(done + k)] = (float)(v / 32767.0);
        }
        done += now;
    }
    buffer->adopt(samples.release(), (int32_t)frames, rate);
    return 1;
}

int readWave(WaveBuffer* buffer, std::FILE* f, int64_t end)
{
    bool haveFormat = false;
    int64_t stride = 0;
    int32_t rate = 0;
    // Chunks start after the 12-byte RIFF header. The walk ends with 0 once no full chunk header
    // fits before end.
    for (int64_t pos = 12; pos + 8 <= end;) {
        unsigned char head[8];
        if (!readAt(f, pos, head, 8))
            return 0;
        // The size is read as unsigned 32 bits into 64, so it is never negative and body + size
        // cannot overflow.
        const int64_t size = le32(head + 4);
        const int64_t body = pos + 8;
        if (!std::memcmp(head, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || body + 16 > end || !readAt(f, body, fmt, 16))
                return 0;
            const int tag = le16(fmt);
            const int channels = le16(fmt + 2);
            const uint32_t fileRate = le32(fmt + 4);
            const int blockAlign = le16(fmt + 12);
            const int bits = le16(fmt + 14);
            // Only PCM (format tag 1) at 16 bits per sample is read.
            if (tag != 1 || bits != 16)
                return 0;
            if (channels < 1 || blockAlign < 2 || fileRate == 0 || fileRate > 0x7FFFFFFFu)
                return 0;
            haveFormat = true;
            // The block align is the byte step from one frame to the next. Only the first
            // channel's two bytes of each frame are kept.
            stride = blockAlign;
            rate = (int32_t)fileRate;
        } else if (!std::memcmp(head, "data", 4) && haveFormat) {
            if (body + size > end)
                return 0;  // announces more samples than the file holds
            // Only whole blocks count as frames. For example, 10 bytes at stride 4 give 2 frames
            // and the last 2 bytes are ignored. A data chunk that comes before any fmt chunk is
            // skipped like an unknown chunk.
            return readSamples(buffer, f, body, size / stride, stride, false, rate);
        }
        // Chunk bodies are padded to an even length.
        pos = body + size + (size & 1);
    }
    return 0;
}

int readAiff(WaveBuffer* buffer, std::FILE* f, int64_t end)
{
    bool haveFormat = false;
    int64_t frames = 0, stride = 0;
    int32_t rate = 0;
    for (int64_t pos = 12; pos + 8 <= end;) {
        unsigned char head[8];
        if (!readAt(f, pos, head, 8))
            return 0;
        const int64_t size = be32(head + 4);
        const int64_t body = pos + 8;
        if (!std::memcmp(head, "COMM", 4)) {
            unsigned char comm[18];
            if (size < 18 || body + 18 > end || !readAt(f, body, comm, 18))
                return 0;
            // The channel count is signed 16-bit, so values from 0x8000 up come out negative and
            // fail the check below.
            const int channels = (int16_t)be16(comm);
            const uint32_t fileFrames = be32(comm + 2);
            const int bits = (int16_t)be16(comm + 6);
            const uint32_t fileRate = ConvertFloat(comm + 8);
            if (bits != 16)
                return 0;
            if (channels < 1 || fileRate == 0 || fileFrames > 0x7FFFFFFFu)
                return 0;
            haveFormat = true;
            frames = fileFrames;
            // AIFF gives no block size here. Frames are interleaved 16-bit samples, 2 bytes per
            // channel.
            stride = 2 * (int64_t)channels;
            rate = (int32_t)fileRate;
        } else if (!std::memcmp(head, "SSND", 4) && haveFormat) {
            unsigned char ssnd[8];
            if (size < 8 || body + size > end || !readAt(f, body, ssnd, 8))
                return 0;
            // The first word of the SSND body is an offset to the first sample frame. It is
            // counted from after the 8 bytes of offset and block size.
            const int64_t start = body + 8 + (int64_t)be32(ssnd);
            if (start + frames * stride > body + size)
                return 0;  // the frame count or offset points past the chunk
            return readSamples(buffer, f, start, frames, stride, true, rate);
        }
        pos = body + size + (size & 1);
    }
    return 0;
}
}  // namespace

int read_wave_iff(WaveBuffer* buffer, std::FILE* f)
{
    if (!buffer || !f)
        return 0;
    const int64_t length = fileLength(f);
    unsigned char head[12];
    if (length < 12 || !readAt(f, 0, head, 12))
        return 0;
    if (!std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4)) {
        // The end is the container's declared size plus its 8-byte header, clamped to the file's
        // real length. A header that announces more is never followed past the file.
        const int64_t end = (int64_t)le32(head + 4) + 8;
        return readWave(buffer, f, end < length ? end : length);
    }
    if (!std::memcmp(head, "FORM", 4) && !std::memcmp(head + 8, "AIFF", 4)) {
        const int64_t end = (int64_t)be32(head + 4) + 8;
        return readAiff(buffer, f, end < length ? end : length);
    }
    return 0;
}

int read_wave_iff(WaveBuffer* buffer, const char* path)
{
    if (!buffer || !path)
        return 0;
    // Minutes of 16-bit sound, far more than a recorded bass line.
    constexpr size_t kMaxWaveFileBytes = 64u << 20;
    std::FILE* f = openFileForReading(path, kMaxWaveFileBytes);
    if (!f)
        return 0;
    const int result = read_wave_iff(buffer, f);
    // The file is closed after the read, whether it succeeded or not.
    std::fclose(f);
    return result;
}

int WaveBuffer::load(const char* path)
{
    return read_wave_iff(this, path);
}

void readFilenameInfo(const char* text, int* steps, int* triplet)
{
    if (!text)
        return;
    if (const char* word = std::strstr(text, "step")) {
        // Starts two characters before the first "step" (or at the start of text), then moves
        // forward to the first digit. In "bass_16step" that lands on the 1 of 16.
        const char* p = word - text >= 2 ? word - 2 : text;
        while (*p && !std::isdigit((unsigned char)*p))
            ++p;
        // When no digit follows, steps is left as it was.
        if (*p && steps) {
            long value = 0;
            for (; std::isdigit((unsigned char)*p); ++p)
                value = value > 1000 ? value : value * 10 + (*p - '0');
            *steps = value < 1 ? 1 : (value > 64 ? 64 : (int)value);
        }
    }
    if (triplet && std::strstr(text, "triplet"))
        *triplet = 1;
}
