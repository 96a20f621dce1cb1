#include "wavwriter.h"

#include "fileio.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The stream a signal cleans up after. kMaking: a stream is making its
// temporary file and writing its path, which the handler does not read then;
// a signal meanwhile (kCaught) is left to the stream, which removes the file
// and ends of it. kGrowing: gCoveredPath names the file, which the handler
// removes (kEnding) before the signal ends the process.
enum CoverState : int { kNone, kMaking, kCaught, kGrowing, kEnding };
std::atomic<int> gCover{kNone};
std::atomic<int> gCaughtSignal{0};
std::atomic<bool> gCoverInstalled{false};
char gCoveredPath[4096];
constexpr int kCoveredSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// In a handler the signal comes again as it returns, now to end the process.
void again(int sig)
{
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void removeUnfinished(int sig)
{
    int state = gCover.load();
    for (;;) {
        if (state == kMaking) {
            gCaughtSignal.store(sig);
            if (gCover.compare_exchange_weak(state, kCaught))
                return;
        } else if (state == kGrowing) {
            if (gCover.compare_exchange_weak(state, kEnding)) {
                ::unlink(gCoveredPath);
                break;
            }
        } else if (state == kNone) {
            break;
        } else {
            return;  // another signal ends the process already
        }
    }
    again(sig);
}

// The header's sizes are 32 bits: the RIFF size counts 36 bytes of header
// beside the samples.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36u;
constexpr long kRiffSizeAt = 4, kDataSizeAt = 40;

void put32(unsigned char* b, uint32_t v)
{
    b[0] = (unsigned char)v;
    b[1] = (unsigned char)(v >> 8);
    b[2] = (unsigned char)(v >> 16);
    b[3] = (unsigned char)(v >> 24);
}

void put16(unsigned char* b, uint16_t v)
{
    b[0] = (unsigned char)v;
    b[1] = (unsigned char)(v >> 8);
}

bool write32At(std::FILE* f, long at, uint32_t v)
{
    unsigned char b[4];
    put32(b, v);
    return std::fseek(f, at, SEEK_SET) == 0 && std::fwrite(b, 1, 4, f) == 4;
}

}  // namespace

void WavStream::removeUnfinishedOnSignal()
{
    if (gCoverInstalled.exchange(true))
        return;
    for (int sig : kCoveredSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;  // a program started to ignore it (nohup, a background job) goes on so
        struct sigaction handler {};
        handler.sa_handler = removeUnfinished;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        sigaction(sig, &handler, nullptr);
    }
}

WavStream::WavStream(const std::string& path, int channels, int sampleRate, bool asFloat)
    : path(path), channels(channels), asFloat(asFloat)
{
    int none = kNone;
    const bool covering = gCoverInstalled.load() && gCover.compare_exchange_strong(none, kMaking);
    out = std::make_unique<AtomicFileWriter>(path.c_str());
    if (covering) {
        const std::string& temporary = out->temporaryPath();
        const bool fits = !temporary.empty() && temporary.size() < sizeof gCoveredPath;
        if (fits)
            std::memcpy(gCoveredPath, temporary.c_str(), temporary.size() + 1);
        int making = kMaking;
        if (!gCover.compare_exchange_strong(making, fits ? kGrowing : kNone)) {
            // A signal came while the file was made: it goes, then the signal ends us.
            out.reset();
            const int sig = gCaughtSignal.load();
            again(sig);
            _exit(128 + sig);
        }
        covered = fits;
    }
    std::FILE* f = out->file();
    if (!f)
        return;
    // The sizes stay 0 until the commit.
    const uint32_t bytesPerSample = asFloat ? 4 : 2;
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, asFloat ? 3 : 1);
    put16(h + 22, (uint16_t)channels);
    put32(h + 24, (uint32_t)sampleRate);
    put32(h + 28, (uint32_t)sampleRate * channels * bytesPerSample);
    put16(h + 32, (uint16_t)(channels * bytesPerSample));
    put16(h + 34, (uint16_t)(bytesPerSample * 8));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, 0);
    failed = std::fwrite(h, 1, sizeof h, f) != sizeof h;
}

WavStream::~WavStream()
{
    out.reset();
    uncover();
}

// Once its temporary file is gone, renamed or removed.
void WavStream::uncover()
{
    if (!covered)
        return;
    covered = false;
    int growing = kGrowing;
    gCover.compare_exchange_strong(growing, kNone);
}

bool WavStream::opened(std::string* error) const
{
    if (out->file() && !failed)
        return true;
    if (error)
        *error = "cannot write " + path;
    return false;
}

bool WavStream::fits(long long frames, int channels, bool asFloat)
{
    return frames >= 0 && channels > 0 &&
           (uint64_t)frames <= kMaxDataBytes / ((uint64_t)channels * (asFloat ? 4u : 2u));
}

bool WavStream::fail(const std::string& message, std::string* error)
{
    failed = true;
    if (error)
        *error = message;
    return false;
}

bool WavStream::append(const float* interleaved, size_t frames, std::string* error)
{
    std::FILE* f = out->file();
    if (!f || failed)
        return fail("write failed: " + path, error);
    const size_t samples = frames * (size_t)channels;
    const size_t size = asFloat ? 4 : 2;
    if (dataBytes + (uint64_t)samples * size > kMaxDataBytes)
        return fail(path + ": more audio than a WAV file holds (4 GB)", error);
    bytes.resize(samples * size);
    for (size_t i = 0; i < samples; ++i) {
        const float s = interleaved[i];
        if (asFloat) {
            uint32_t bits;
            static_assert(sizeof(bits) == sizeof(s), "float size");
            std::memcpy(&bits, &s, 4);
            put32(&bytes[i * 4], bits);
        } else {
            float c = std::isfinite(s) ? s : 0.f;
            c = c > 1.f ? 1.f : (c < -1.f ? -1.f : c);
            put16(&bytes[i * 2], (uint16_t)(int16_t)std::lrint(c * 32767.f));
        }
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return fail("write failed: " + path, error);
    dataBytes += bytes.size();
    return true;
}

bool WavStream::commit(std::string* error)
{
    std::FILE* f = out->file();
    if (!f || failed)
        return fail(f ? "write failed: " + path : "cannot write " + path, error);
    if (!write32At(f, kRiffSizeAt, (uint32_t)(36 + dataBytes)) || !write32At(f, kDataSizeAt, (uint32_t)dataBytes))
        return fail("write failed: " + path, error);
    const bool committed = out->commit();
    uncover();
    return committed || fail("write failed: " + path, error);
}

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat, std::string* error)
{
    WavStream wav(path, channels, sampleRate, asFloat);
    return wav.opened(error) && wav.append(interleaved.data(), interleaved.size() / (size_t)channels, error) &&
           wav.commit(error);
}
