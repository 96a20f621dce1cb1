/*
 * Reads a Standard MIDI File in two passes. parseSmf walks each MTrk chunk, decoding delta times,
 * running status, meta, sysex and channel messages into Raw events that carry an absolute tick and
 * a file-wide order. It then sorts the events of all tracks by tick, with file order breaking
 * ties, and turns ticks into seconds by adding up each gap at the tempo in force. Events are only
 * appended to out, which is never cleared, and only after parsing succeeds, so a failure leaves
 * out as it was.
 */
#include "smfreader.h"

#include "fileio.h"

#include <algorithm>
#include <cstdint>

namespace {
// One parsed event: a tempo entry uses only usPerQuarter, and a channel entry uses status and its
// data bytes.
struct Raw {
    uint64_t tick;
    int order;
    bool tempo;
    uint32_t usPerQuarter;
    unsigned char status, d1, d2;
};

// SMF numbers are big-endian: bytes 00 00 01 E0 give 480.
uint32_t be32(const unsigned char* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
}  // namespace

bool readSmf(const std::string& path, std::vector<TimedMidi>& out, std::string* error)
{
    // A regular file of at most 16 MiB, never waited on.
    std::string text;
    if (!readWholeFile(path.c_str(), 16u << 20, text)) {
        if (error)
            *error = "cannot open " + path + " (missing, not a plain file, or over 16 MiB)";
        return false;
    }
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    return parseSmf(bytes, out, error);
}

bool parseSmf(const std::vector<unsigned char>& b, std::vector<TimedMidi>& out, std::string* error)
{
    auto fail = [&](const char* m) {
        if (error)
            *error = m;
        return false;
    };
    // 14 bytes is the 8-byte chunk header plus the three 16-bit header fields read below.
    if (b.size() < 14 || !std::equal(b.begin(), b.begin() + 4, "MThd"))
        return fail("not a MIDI file");
    const uint32_t headerLen = be32(&b[4]);
    // The 8ull keeps the sum 64-bit, so a headerLen near 0xFFFFFFFF cannot wrap past the size
    // check.
    if (headerLen < 6 || 8ull + headerLen > b.size())
        return fail("bad header");
    const int tracks = b[10] << 8 | b[11];
    const int division = b[12] << 8 | b[13];
    // A set top bit means SMPTE timing; only ticks per quarter note are handled.
    if (division <= 0 || (division & 0x8000))
        return fail("unsupported time division");
    std::vector<Raw> raw;
    size_t pos = 8 + headerLen;
    int order = 0;
    // Fewer chunks than the header claims is not an error: the loop just stops when bytes run out.
    for (int t = 0; t < tracks && pos + 8 <= b.size(); ++t) {
        const uint32_t len = be32(&b[pos + 4]);
        const bool isTrack = std::equal(b.begin() + pos, b.begin() + pos + 4, "MTrk");
        pos += 8;
        // Comparing with the remaining bytes rather than computing pos + len avoids overflow.
        if (len > b.size() - pos)
            return fail("track runs past the end of the file");
        const size_t end = pos + len;
        // A foreign chunk is skipped but still counts toward tracks.
        if (!isTrack) {
            pos = end;
            continue;
        }
        uint64_t tick = 0;
        unsigned char running = 0;
        size_t p = pos;
        // A variable-length number of up to 4 bytes, 7 bits each, high bit meaning more: 0x81 0x00
        // reads as 128, and a fifth continuation byte is rejected.
        auto readVar = [&](uint32_t& v) {
            v = 0;
            for (int i = 0; i < 4; ++i) {
                if (p >= end)
                    return false;
                unsigned char c = b[p++];
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    return true;
            }
            return false;
        };
        while (p < end) {
            uint32_t delta;
            if (!readVar(delta))
                return fail("bad delta time");
            tick += delta;
            if (p >= end)
                return fail("truncated event");
            // Running status: a data byte here reuses the last channel status without consuming a
            // byte.
            unsigned char st = b[p];
            if (st & 0x80) {
                ++p;
            } else {
                if (!running)
                    return fail("data byte without status");
                st = running;
            }
            if (st == 0xFF) {
                if (p >= end)
                    return fail("truncated meta event");
                unsigned char type = b[p++];
                uint32_t mlen;
                if (!readVar(mlen) || mlen > end - p)
                    return fail("bad meta event");
                // Set Tempo is 3 bytes of microseconds per quarter note; other meta events are
                // skipped.
                if (type == 0x51 && mlen == 3)
                    raw.push_back({tick, order++, true, (uint32_t)b[p] << 16 | (uint32_t)b[p + 1] << 8 | b[p + 2], 0, 0, 0});
                p += mlen;
                // End of Track ends this track even if bytes remain, since pos jumps to end.
                if (type == 0x2F)
                    break;
                continue;
            }
            if (st == 0xF0 || st == 0xF7) {
                uint32_t slen;
                if (!readVar(slen) || slen > end - p)
                    return fail("bad sysex");
                p += slen;
                continue;
            }
            running = st;
            // Program change and channel pressure take one data byte; every other status takes
            // two.
            const int n = ((st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0) ? 1 : 2;
            if (end - p < (size_t)n)
                return fail("truncated channel message");
            Raw r{tick, order++, false, 0, st, b[p], n == 2 ? b[p + 1] : (unsigned char)0};
            p += n;
            raw.push_back(r);
        }
        pos = end;
    }
    std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& c) {
        return a.tick != c.tick ? a.tick < c.tick : a.order < c.order;
    });
    double seconds = 0;
    uint64_t lastTick = 0;
    // The gap before each event is priced at the tempo before it, so a tempo change affects only
    // later gaps. Starting at 500000 µs per quarter with division 480, a gap of 960 ticks is 960 *
    // 0.5 / 480 = 1.0 s.
    double usPerQuarter = 500000.0;
    for (const Raw& r : raw) {
        seconds += (double)(r.tick - lastTick) * usPerQuarter / 1e6 / division;
        lastTick = r.tick;
        if (r.tempo) {
            // A zero tempo would freeze time, so it is ignored.
            if (r.usPerQuarter)
                usPerQuarter = r.usPerQuarter;
            continue;
        }
        out.push_back({seconds, r.status, r.d1, r.d2});
    }
    return true;
}
