// Writes interleaved audio as a RIFF/WAVE file, 16-bit PCM or 32-bit float:
// whole, or as it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AtomicFileWriter;

// A WAV file that takes the audio as it comes, so nothing but a block is
// held in memory. It grows in a temporary file beside the path; commit sets
// the header's sizes and gives it its name. Without a commit nothing is left.
class WavStream {
public:
    // From now on SIGINT, SIGTERM and SIGHUP (those not ignored) remove the
    // temporary file of the stream that grows at that moment before they end
    // the process as they would have: its status still tells the signal, and
    // the file at the path stays as it was. One stream at a time is covered.
    // For a program's main: a library leaves signals to its program.
    static void removeUnfinishedOnSignal();

    WavStream(const std::string& path, int channels, int sampleRate, bool asFloat);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // False, with a message, when the file could not be made.
    bool opened(std::string* error) const;
    // Whether frames of audio fit the 32-bit sizes of a WAV file's header.
    static bool fits(long long frames, int channels, bool asFloat);
    // Adds frames of interleaved samples. False, with a message, when the
    // file cannot take them (a failed write, or more than a WAV file holds);
    // the stream then takes nothing more and cannot be committed.
    bool append(const float* interleaved, size_t frames, std::string* error);
    bool commit(std::string* error);

private:
    bool fail(const std::string& message, std::string* error);
    void uncover();

    std::unique_ptr<AtomicFileWriter> out;
    std::string path;
    int channels;
    bool asFloat;
    uint64_t dataBytes = 0;
    bool failed = false;
    bool covered = false;  // its temporary file goes on a signal
    std::vector<unsigned char> bytes;  // the samples of one append as written
};

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat, std::string* error = nullptr);
