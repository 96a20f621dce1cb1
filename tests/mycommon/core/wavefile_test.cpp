// Reading WAV and AIFF recordings: good files of several shapes, refused
// formats, damaged headers and a fuzz loop; the AIFF rate field; file-name
// hints; the wave pack file.
#include "testsupport.h"
#include "wavefixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

namespace {

// A buffer holding something recognisable, to see that a refused file
// leaves it alone.
struct Preloaded {
    WaveBuffer buffer;
    float* data;
    // The constructor stores three known samples and a rate of 1234, and remembers the data
    // pointer. untouched can then tell whether a refused read replaced, resized or rewrote the
    // buffer.
    Preloaded()
    {
        buffer.allocate(3);
        buffer.data[0] = 0.25f;
        buffer.data[1] = -0.5f;
        buffer.data[2] = 0.75f;
        buffer.sampleRate = 1234;
        data = buffer.data;
    }
    bool untouched() const
    {
        // This is true only if the same allocation, the length of 3, the rate and all three values
        // are still in place.
        return buffer.data == data && buffer.sampleFrames == 3 && buffer.sampleRate == 1234 &&
               buffer.data[0] == 0.25f && buffer.data[1] == -0.5f && buffer.data[2] == 0.75f;
    }
};

// Checks the length and rate, then compares every frame exactly with channel 0 of testSignal
// scaled by 1/32767. channels appears only in the failure message.
void expectFirstChannel(const WaveBuffer& b, int frames, int rate, int channels = 1)
{
    ASSERT_EQ(b.getLength(), frames);
    EXPECT_EQ(b.getSampleRate(), rate);
    for (int k = 0; k < frames; ++k)
        ASSERT_EQ(b.data[k], (float)(testSample(k, 0) / 32767.0)) << "frame " << k << " of " << channels;
}

bool haveSox()
{
    // A zero exit status from "sox --version" is taken to mean sox is available.
    return std::system("sox --version >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(WaveRead, WavAndAiffMonoAndStereoAtSeveralRates)
{
    struct Case {
        int channels, rate;
        bool junkFirst;
    } cases[] = {{1, 44100, false}, {2, 48000, false}, {1, 22050, true}, {2, 96000, true}, {1, 8000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz");
        // 301 frames, an odd count; junkFirst is passed only to makeWav.
        const auto signal = testSignal(301, c.channels);
        WaveBuffer wav, aiff, aiffOffset;
        // readBytes returns 1 when the file is accepted.
        ASSERT_EQ(readBytes(wav, makeWav(signal, c.channels, c.rate, c.junkFirst)), 1);
        expectFirstChannel(wav, 301, c.rate, c.channels);
        ASSERT_EQ(readBytes(aiff, makeAiff(signal, c.channels, c.rate)), 1);
        expectFirstChannel(aiff, 301, c.rate, c.channels);
        // The SSND offset skips bytes before the sound data.
        ASSERT_EQ(readBytes(aiffOffset, makeAiff(signal, c.channels, c.rate, 5)), 1);
        expectFirstChannel(aiffOffset, 301, c.rate, c.channels);
    }
}

TEST(WaveRead, FullScaleSamplesAndLoadThroughAPath)
{
    TempDataFolder dir;
    // -32768 is kept as -32768/32767, slightly below -1: one divisor serves both signs and nothing
    // is clamped.
    const std::vector<int16_t> extremes = {32767, -32767, -32768, 0, 1};
    ASSERT_TRUE(writeBytes(dir.file("x.wav"), makeWav(extremes, 1, 44100)));
    WaveBuffer b;
    ASSERT_EQ(b.load(dir.file("x.wav").c_str()), 1);
    ASSERT_EQ(b.getLength(), 5);
    EXPECT_EQ(b.data[0], 1.0f);
    EXPECT_EQ(b.data[1], -1.0f);
    EXPECT_FLOAT_EQ(b.data[2], -32768.0f / 32767.0f);
    EXPECT_EQ(b.data[3], 0.0f);
    // A failed load returns 0 and keeps the five frames loaded before.
    EXPECT_EQ(b.load(dir.file("missing.wav").c_str()), 0);
    EXPECT_EQ(b.getLength(), 5);
    // A null path also returns 0.
    EXPECT_EQ(b.load(nullptr), 0);
}

TEST(WaveRead, SixteenSecondsFrameCountAndSamplesBeyondTheEnd)
{
    // 4 s at 44.1 kHz, the analyzer's usual one bar at 60 bpm.
    WaveBuffer b;
    ASSERT_EQ(readBytes(b, makeWav(std::vector<int16_t>(176400, 1000), 1, 44100)), 1);
    EXPECT_EQ(b.getLength(), 176400);
    // Fetch returns the stored sample inside the range, and 0 at or past the length and for
    // negative positions.
    EXPECT_EQ(b.Fetch(176399), (float)(1000 / 32767.0));
    EXPECT_EQ(b.Fetch(176400), 0.f);
    EXPECT_EQ(b.Fetch(-1), 0.f);
}

// Headers the reader must refuse, each a clean 0 with the buffer as it was.
TEST(WaveRead, RefusedAndDamagedHeadersLeaveTheBufferAlone)
{
    // mono is used for the hand-built layouts; the tamper cases edit a stereo file.
    const auto mono = testSignal(40, 1);
    const auto stereo = testSignal(40, 2);
    using W = WavOffsets;
    using A = AiffOffsets;
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // wav and aiff build a fresh, valid stereo 44.1 kHz file on each call and then apply one edit.
    // patchLE and patchBE write a value of the given byte width at a WavOffsets or AiffOffsets
    // position.
    auto wav = [&](std::function<void(Bytes&)> tamper) {
        return [=] {
            Bytes b = makeWav(stereo, 2, 44100);
            tamper(b);
            return b;
        };
    };
    auto aiff = [&](std::function<void(Bytes&)> tamper) {
        return [=] {
            Bytes b = makeAiff(stereo, 2, 44100);
            tamper(b);
            return b;
        };
    };
    // For stereo 16-bit audio a frame is 4 bytes, so a block align of 0 or 1 contradicts the
    // header. The data size 4 * 40 + 4 claims one frame more than the 40 that are present.
    const Case cases[] = {
        {"8-bit WAV", wav([](Bytes& b) { patchLE(b, W::bits, 8, 2); })},
        {"24-bit WAV", wav([](Bytes& b) { patchLE(b, W::bits, 24, 2); })},
        {"float WAV", wav([](Bytes& b) { patchLE(b, W::tag, 3, 2); patchLE(b, W::bits, 32, 2); })},
        {"extensible WAV", wav([](Bytes& b) { patchLE(b, W::tag, 0xFFFE, 2); })},
        {"block align 0", wav([](Bytes& b) { patchLE(b, W::blockAlign, 0, 2); })},
        {"block align 1", wav([](Bytes& b) { patchLE(b, W::blockAlign, 1, 2); })},
        {"channels 0", wav([](Bytes& b) { patchLE(b, W::channels, 0, 2); })},
        {"rate 0", wav([](Bytes& b) { patchLE(b, W::rate, 0, 4); })},
        {"rate above 2^31", wav([](Bytes& b) { patchLE(b, W::rate, 0x80000000u, 4); })},
        {"short fmt chunk", wav([](Bytes& b) { patchLE(b, W::fmtSize, 14, 4); })},
        {"fmt size wraps", wav([](Bytes& b) { patchLE(b, W::fmtSize, 0xFFFFFFFFu, 4); })},
        {"data larger than the file", wav([](Bytes& b) { patchLE(b, W::dataSize, 4 * 40 + 4, 4); })},
        {"data size wraps", wav([](Bytes& b) { patchLE(b, W::dataSize, 0xFFFFFFFFu, 4); })},
        {"data size 0", wav([](Bytes& b) { patchLE(b, W::dataSize, 0, 4); })},
        {"data before fmt", [&] {
             // The result keeps the 12-byte RIFF header, then the data chunk, then the chunks that
             // stood between the header and the data chunk, so fmt now comes after data.
             Bytes b = makeWav(mono, 1, 44100);
             Bytes d(b.begin() + W::dataId, b.end());
             Bytes out(b.begin(), b.begin() + 12);
             out.insert(out.end(), d.begin(), d.end());
             out.insert(out.end(), b.begin() + 12, b.begin() + W::dataId);
             return out;
         }},
        {"no data chunk", [&] {
             Bytes b = makeWav(mono, 1, 44100);
             // The file is cut just before the data chunk, and the RIFF size at byte 4 is patched
             // to the new length minus 8, so the header stays consistent and only the data chunk
             // is missing.
             b.resize(W::dataId);
             patchLE(b, 4, (uint32_t)b.size() - 8, 4);
             return b;
         }},
        {"RIFF but not WAVE", wav([](Bytes& b) { std::memcpy(&b[8], "AVI ", 4); })},
        {"RIFX", wav([](Bytes& b) { std::memcpy(&b[0], "RIFX", 4); })},
        {"8-bit AIFF", aiff([](Bytes& b) { patchBE(b, A::bits, 8, 2); })},
        {"24-bit AIFF", aiff([](Bytes& b) { patchBE(b, A::bits, 24, 2); })},
        {"AIFC", aiff([](Bytes& b) { std::memcpy(&b[A::formType], "AIFC", 4); })},
        {"AIFF channels 0", aiff([](Bytes& b) { patchBE(b, A::channels, 0, 2); })},
        {"AIFF channels negative", aiff([](Bytes& b) { patchBE(b, A::channels, 0xFFFF, 2); })},
        {"AIFF frames beyond the chunk", aiff([](Bytes& b) { patchBE(b, A::frames, 41, 4); })},
        {"AIFF frames huge", aiff([](Bytes& b) { patchBE(b, A::frames, 0x7FFFFFFFu, 4); })},
        {"AIFF frames 0", aiff([](Bytes& b) { patchBE(b, A::frames, 0, 4); })},
        {"AIFF offset past the chunk", aiff([](Bytes& b) { patchBE(b, A::offset, 0xFFFFFFF0u, 4); })},
        {"AIFF exponent 255", aiff([](Bytes& b) { b[A::rate + 1] = 0xFF; })},
        {"AIFF exponent 30", aiff([](Bytes& b) { b[A::rate + 1] = 30; })},
        {"AIFF zero rate", aiff([](Bytes& b) { std::memset(&b[A::rate], 0, 10); })},
        {"AIFF COMM size wraps", aiff([](Bytes& b) { patchBE(b, A::commSize, 0xFFFFFFFFu, 4); })},
        {"AIFF short COMM", aiff([](Bytes& b) { patchBE(b, A::commSize, 16, 4); })},
        {"AIFF SSND larger than the file", aiff([](Bytes& b) { patchBE(b, A::ssndSize, 0x10000, 4); })},
        {"empty file", [] { return Bytes(); }},
        {"text file", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh Preloaded, so a buffer changed by one case cannot hide a change
        // made by another.
        Preloaded p;
        EXPECT_EQ(readBytes(p.buffer, c.make()), 0);
        EXPECT_TRUE(p.untouched());
    }
}

// A RIFF or FORM size that lies about the length only bounds the walk: the
// file's own length is the limit.
TEST(WaveRead, ContainerSizeLargerThanTheFileStillReads)
{
    const auto signal = testSignal(50, 1);
    Bytes w = makeWav(signal, 1, 44100);
    // The size is set to 0xFFFFFFF0, far beyond the actual file, yet both readers still succeed.
    patchLE(w, WavOffsets::riffSize, 0xFFFFFFF0u, 4);
    Bytes a = makeAiff(signal, 1, 44100);
    patchBE(a, AiffOffsets::formSize, 0xFFFFFFF0u, 4);
    WaveBuffer bw, ba;
    EXPECT_EQ(readBytes(bw, w), 1);
    expectFirstChannel(bw, 50, 44100);
    EXPECT_EQ(readBytes(ba, a), 1);
    expectFirstChannel(ba, 50, 44100);
}

TEST(WaveRead, EveryTruncationFailsCleanly)
{
    // Every strict prefix must be refused without touching the buffer, from the empty file up to
    // one byte short. The sources are a WAV built with junkFirst and an AIFF with a 3-byte SSND
    // offset. The full file is then read successfully, which shows that the cut alone made each
    // prefix fail.
    for (const Bytes& full : {makeWav(testSignal(20, 2), 2, 44100, true), makeAiff(testSignal(20, 2), 2, 48000, 3)}) {
        for (size_t n = 0; n < full.size(); ++n) {
            Preloaded p;
            ASSERT_EQ(readBytes(p.buffer, Bytes(full.begin(), full.begin() + n)), 0) << "prefix " << n;
            ASSERT_TRUE(p.untouched()) << "prefix " << n;
        }
        WaveBuffer b;
        EXPECT_EQ(readBytes(b, full), 1);
    }
}

// Random damage to good files: the reader either refuses, leaving the buffer
// alone, or reads a sane buffer. The sanitizers catch any stray access.
TEST(WaveRead, SeededFuzzLoop)
{
    // A fixed seed makes all 4000 iterations the same on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(20261214);
    const Bytes seeds[] = {makeWav(testSignal(64, 2), 2, 44100, true), makeAiff(testSignal(64, 1), 1, 22050, 2)};
    // Values at signed and unsigned boundaries, plus 16, 18 and 44, written as little-endian
    // 32-bit words over any four bytes.
    const uint32_t interesting[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u,
                                    0xFFFFFFFFu, 0xFFFFFFFEu, 16, 18, 44};
    int accepted = 0;
    for (int iter = 0; iter < 4000; ++iter) {
        Bytes b = seeds[iter % 2];
        // One to six edits are made per file.
        const int edits = 1 + (int)(rng() % 6);
        for (int k = 0; k < edits; ++k) {
            const size_t at = rng() % b.size();
            // Case 0 writes a random byte, case 1 flips one bit, and case 2 overwrites four bytes
            // with an interesting word when they fit. The default truncates at the chosen position
            // but keeps at least one byte.
            switch (rng() % 4) {
            case 0:
                b[at] = (unsigned char)rng();
                break;
            case 1:
                b[at] ^= (unsigned char)(1u << (rng() % 8));
                break;
            case 2:
                if (at + 4 <= b.size())
                    patchLE(b, at, interesting[rng() % (sizeof(interesting) / sizeof(interesting[0]))], 4);
                break;
            default:
                b.resize(at);
                if (b.empty())
                    b.push_back(0);
                break;
            }
        }
        Preloaded p;
        if (readBytes(p.buffer, b)) {
            ++accepted;
            const WaveBuffer& w = p.buffer;
            ASSERT_GT(w.getLength(), 0);
            // Each frame takes at least two bytes of 16-bit sample data, so twice the length can
            // never exceed the file size.
            ASSERT_LE((size_t)w.getLength() * 2, b.size());
            ASSERT_GT(w.getSampleRate(), 0);
            // Every sample must lie between -32768/32767 and 1, the 16-bit range scaled by
            // 1/32767.
            for (int i = 0; i < w.getLength(); ++i)
                ASSERT_TRUE(w.data[i] >= -32768.f / 32767.f && w.data[i] <= 1.f) << "iteration " << iter;
        } else {
            ASSERT_TRUE(p.untouched()) << "iteration " << iter;
        }
    }
    // The damage is light enough that some files still read.
    EXPECT_GT(accepted, 100);
    // An upper bound below 4000 shows that the edits do break files.
    EXPECT_LT(accepted, 3900);
}

// Files made by another program: sox converts our WAV to AIFF, another rate
// and channel layouts, and to the formats the reader refuses.
TEST(WaveRead, FilesWrittenBySox)
{
    if (!haveSox())
        GTEST_SKIP() << "sox not installed";
    TempDataFolder dir;
    const auto signal = testSignal(500, 2);
    const std::string src = dir.file("src.wav");
    ASSERT_TRUE(writeBytes(src, makeWav(signal, 2, 48000)));
    auto sox = [&](const std::string& args, const std::string& out) {
        // The file paths are single-quoted for the shell. args goes in unquoted so that it can
        // carry several options.
        const std::string cmd = "sox '" + src + "' " + args + " '" + dir.file(out) + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    };

    // Same samples whatever the container.
    for (const char* out : {"same.aiff", "same.wav"}) {
        SCOPED_TRACE(out);
        // With no options, sox converts to the container named by the extension while keeping the
        // 16-bit samples and 48000 Hz, so the samples compare exactly.
        ASSERT_TRUE(sox("", out));
        WaveBuffer b;
        ASSERT_EQ(b.load(dir.file(out).c_str()), 1);
        expectFirstChannel(b, 500, 48000, 2);
    }
    // Resampled by sox: the file's own rate comes back.
    for (int rate : {8000, 22050, 44100, 96000}) {
        SCOPED_TRACE(rate);
        const std::string name = "r" + std::to_string(rate) + ".aiff";
        ASSERT_TRUE(sox("-r " + std::to_string(rate), name));
        WaveBuffer b;
        ASSERT_EQ(b.load(dir.file(name).c_str()), 1);
        EXPECT_EQ(b.getSampleRate(), rate);
        // 500 frames at 48000 Hz become about 500 × rate / 48000 frames, for example 83 at 8000
        // Hz. A difference of 2 frames is allowed.
        EXPECT_NEAR(b.getLength(), 500 * rate / 48000, 2);
    }

    struct Refused {
        const char* args;
        const char* out;
    } refused[] = {{"-b 8", "u8.wav"},
                   {"-b 24", "s24.wav"},
                   {"-e floating-point -b 32", "f32.wav"},
                   {"-b 8", "s8.aiff"},
                   {"-b 24", "s24.aiff"},
                   {"-e floating-point -b 32", "f32.aifc"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.out);
        ASSERT_TRUE(sox(r.args, r.out));
        Preloaded p;
        // Each 8-bit, 24-bit or float file from sox must make load return 0 and leave the
        // preloaded buffer as it was.
        EXPECT_EQ(p.buffer.load(dir.file(r.out).c_str()), 0);
        EXPECT_TRUE(p.untouched());
    }
}

TEST(WaveRead, AiffRateField)
{
    // 44100 Hz as the standard 80-bit value.
    const unsigned char standard[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // ConvertFloat turns the ten-byte extended value into an unsigned whole rate.
    EXPECT_EQ(ConvertFloat(standard), 44100u);
    for (uint32_t rate : {2u, 3u, 8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u, 0x7FFFFFFFu}) {
        unsigned char b[10];
        // The sign byte written first is 0 for these positive rates. Every rate, up to 0x7FFFFFFF,
        // must survive the round trip.
        StoreFloat(b, rate);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(ConvertFloat(b), rate) << rate;
    }
    // The last bit shifted out rounds up.
    unsigned char half[10] = {0x40, 0x0E, 0xAC, 0x44, 0x80, 0, 0, 0, 0, 0};
    EXPECT_EQ(ConvertFloat(half), 44101u);
    // Exponents whose shift would be negative or not a rate at all.
    for (int e : {30, 31, 64, 200, 255}) {
        unsigned char b[10] = {0x40, (unsigned char)e, 0x80, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(ConvertFloat(b), 0u) << e;
    }
    // A rounding carry that reaches 2^31 is not a rate either.
    unsigned char carry[10] = {0x40, 29, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(ConvertFloat(carry), 0u);
}

TEST(WaveRead, ByteOrderHelpers)
{
    EXPECT_EQ(flipEndian16(0x1234), 0x3412);
    EXPECT_EQ(flipEndian32(0x12345678u), 0x78563412u);
    EXPECT_EQ(FlipLong(0xA1B2C3D4u), 0xD4C3B2A1u);
    unsigned char mem[5] = {0, 0, 0, 0, 0};
    // StoreLong writes four bytes at an odd address and FetchLong reads them back. mem[0] staying
    // 0 shows that nothing is written before the pointer.
    StoreLong(mem + 1, 0xCAFEF00Du);
    EXPECT_EQ(FetchLong(mem + 1), 0xCAFEF00Du);
    EXPECT_EQ(mem[0], 0);
}

TEST(FilenameInfo, StepsAndTriplet)
{
    struct Case {
        const char* name;
        int steps, triplet;
    } cases[] = {
        {"bass16step", 16, 0},
        {"bass 16step", 16, 0},
        {"bass 16 step", 6, 0},
        {"bass_step16", 16, 0},
        {"riff_32step_triplet.wav", 32, 1},
        {"x_128step", 28, 0},
        {"x_99step", 64, 0},
        {"x_0step", 1, 0},
        {"7step", 7, 0},
        {"step", -5, 0},  // the word without any digit
        {"no hints.wav", -5, 0},
        {"Step16", -5, 0},  // case-sensitive
        {"triplet only", -5, 1},
        {"x_99999999999999999999999step", 64, 0},
    };
    // steps starts at -5 so that an unchanged value shows up. Only the two characters just before
    // "step" are read, so "128" gives 28 and "16 step" gives 6. Digits right after "step" count
    // too. 0 is raised to 1, and 99 or more is lowered to 64. "triplet" sets the flag.
    for (const Case& c : cases) {
        int steps = -5, triplet = 0;
        readFilenameInfo(c.name, &steps, &triplet);
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(triplet, c.triplet) << c.name;
    }
    // The triplet hint is only ever set.
    int steps = 3, triplet = 1;
    readFilenameInfo("plain", &steps, &triplet);
    EXPECT_EQ(triplet, 1);
    // A null name changes nothing.
    readFilenameInfo(nullptr, &steps, &triplet);
    EXPECT_EQ(steps, 3);
}

TEST(WavePackFile, RoundTripScrambledOnDisk)
{
    TempDataFolder dir;
    const std::string path = dir.file("pack.bin");
    WavePack pack;
    std::vector<float> a = {0.5f, -0.25f, 1e-3f, 0.f}, b = {};
    std::vector<float> c(1000);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = std::sin(0.01f * i);
    // add returns the index the wave was stored at; an empty wave of length 0 is accepted.
    ASSERT_EQ(pack.add(a.data(), (int)a.size()), 0);
    ASSERT_EQ(pack.add(b.data(), 0), 1);
    ASSERT_EQ(pack.add(c.data(), (int)c.size()), 2);
    ASSERT_EQ(pack.Save(path.c_str()), 1);
    EXPECT_EQ(pack.wave[0][0], 0.5f);  // memory unchanged by saving

    const std::string raw = dir.read("pack.bin");
    // The file holds a count word, then for each wave a length word followed by its floats: 4 + (4
    // + 16) + (4 + 0) + (4 + 4000) bytes.
    ASSERT_EQ(raw.size(), 4 + (4 + 16) + 4 + (4 + 4000));
    float onDisk;
    // Byte 8 is where a's first float lies, after the count and a's length. On disk it differs
    // from 0.5, and Load still restores the exact values.
    std::memcpy(&onDisk, raw.data() + 8, 4);
    EXPECT_NE(onDisk, 0.5f);

    WavePack back;
    ASSERT_EQ(back.Load(path.c_str()), 1);
    ASSERT_EQ(back.count, 3);
    EXPECT_EQ(std::vector<float>(back.wave[0], back.wave[0] + back.length[0]), a);
    EXPECT_EQ(back.length[1], 0);
    EXPECT_EQ(std::vector<float>(back.wave[2], back.wave[2] + back.length[2]), c);
    // LoadFromResource returns 0 in this build.
    EXPECT_EQ(back.LoadFromResource(1), 0);
}

TEST(WavePackFile, DamagedAndOversizedFiles)
{
    TempDataFolder dir;
    // Writes the words as raw bytes in host order and returns the file's path.
    auto put = [&](const std::string& name, const std::vector<int32_t>& words) {
        std::string s((const char*)words.data(), words.size() * 4);
        dir.write(name, s);
        return dir.file(name);
    };
    WavePack pack;
    const float one = 1.f;
    // One good wave is held first, so each failed Load can be seen to keep it.
    pack.add(&one, 1);
    struct Case {
        const char* name;
        // The damaged files are a count of -1, a wave length of -4, a length of 1000000 with only
        // two floats present, a count of 2 with only one wave, and an empty file.
        std::vector<int32_t> words;
    } bad[] = {{"negative count", {-1}},
               {"negative length", {1, -4}},
               {"length past the end", {1, 1000000, 0, 0}},
               {"missing wave", {2, 1, 0}},
               {"truncated count", {}}};
    for (const Case& c : bad) {
        EXPECT_EQ(pack.Load(put("bad.bin", c.words).c_str()), 0) << c.name;
        ASSERT_EQ(pack.count, 1) << c.name;
        EXPECT_EQ(pack.wave[0][0], 1.f);
    }
    // A missing file also returns 0.
    EXPECT_EQ(pack.Load((dir.path() + "nothing").c_str()), 0);

    // A file announcing more than 256 waves is read up to 256.
    std::vector<int32_t> many = {300};
    for (int i = 0; i < 300; ++i)
        many.push_back(0);
    // Each zero word reads as a wave of length 0. Reading stops after 256 waves and still returns
    // 1.
    ASSERT_EQ(pack.Load(put("many.bin", many).c_str()), 1);
    EXPECT_EQ(pack.count, 256);
    // With 256 waves held, add refuses with -1.
    EXPECT_EQ(pack.add(&one, 1), -1);
}
