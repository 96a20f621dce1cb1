// The host's render loop, one for every mode: it delivers MIDI at its times,
// makes the transport changes asked for, renders block by block and writes
// each block to the WAV file as it goes. Plain rendering runs it to the end
// at once; an editor session runs it as the wall clock goes, between the
// editor's idles.
#pragma once

#include "../hostlib/smfreader.h"
#include "../hostlib/wavwriter.h"

#include <chrono>
#include <climits>
#include <string>
#include <vector>

// A transport change the host makes at the first block starting at or after
// its time.
struct TransportChange {
    enum Kind { kTempo, kPpq, kStop, kStart } kind;
    double seconds;
    double value;
};

// What the render loop plays: a VST plug-in or an Audio Unit, one block at a
// time, with the host's time information.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    // Goes out with the next block, offset frames into it.
    virtual void queueMidi(int offset, unsigned char status, unsigned char data1, unsigned char data2) = 0;
    // Renders frames into left and right; at is the block's first frame as
    // rendered (transport jumps aside). False with a message when the
    // plug-in fails.
    virtual bool render(float* left, float* right, int frames, long long at, std::string* error) = 0;
    virtual void setTempo(double bpm) = 0;
    // What the main program lets through only for targets that follow them.
    virtual void setPlaying(bool) {}
    virtual void moveTo(double /*quarterNotes*/) {}
};

struct RenderPlan {
    double rate = 44100;
    int block = 512;
    long long total = LLONG_MAX;  // frames; LLONG_MAX: as far as the caller asks
    std::vector<TimedMidi> midi;  // sorted by time
    std::vector<TransportChange> transport;  // sorted by time
    WavStream* out = nullptr;  // stereo; none: the audio is not kept
    bool progress = false;  // a percentage on standard error for long renders
};

class Renderer {
public:
    using Clock = std::chrono::steady_clock;
    Renderer(RenderTarget& target, RenderPlan plan);

    // Renders blocks up to frame to (at most the plan's total), the last one
    // shorter when to is not a block's end. After each block it stops once
    // deadline has passed. False with a message when the target fails or the
    // file does not take the block.
    bool renderTo(long long to, std::string* error, Clock::time_point deadline = Clock::time_point::max());
    long long rendered() const { return done; }
    double renderedSeconds() const { return (double)done / plan.rate; }
    float peak() const { return peakLevel; }

private:
    void applyTransport();
    void queueMidiOfBlock(int frames);

    RenderTarget& target;
    RenderPlan plan;
    std::vector<float> left, right, interleaved;  // interleaved: one block
    size_t nextMidi = 0, nextChange = 0;
    long long done = 0;
    int lastPercent = -1;
    float peakLevel = 0.f;
};
