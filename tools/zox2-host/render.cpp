/*
 * Renders a RenderTarget block by block up to a requested frame. Before each block it applies the
 * transport changes that are due and queues the MIDI that falls inside the block. It then renders
 * into zeroed left and right buffers, tracks the peak level and appends the block, interleaved, to
 * the WAV stream. The counters done, nextMidi and nextChange persist across renderTo calls, so a
 * later call resumes where a deadline stopped the last one.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Renderer::Renderer(RenderTarget& target, RenderPlan p)
    : target(target),
      plan(std::move(p)),
      left((size_t)plan.block),
      right((size_t)plan.block),
      interleaved(plan.out ? 2 * (size_t)plan.block : 0)
{
}

void Renderer::applyTransport()
{
    while (nextChange < plan.transport.size() &&
           (long long)std::llround(plan.transport[nextChange].seconds * plan.rate) <= done) {
        const TransportChange& c = plan.transport[nextChange++];
        switch (c.kind) {
        case TransportChange::kTempo:
            target.setTempo(c.value);
            break;
        case TransportChange::kPpq:
            target.moveTo(c.value);
            break;
        case TransportChange::kStop:
            target.setPlaying(false);
            break;
        case TransportChange::kStart:
            target.setPlaying(true);
            break;
        }
    }
}

void Renderer::queueMidiOfBlock(int frames)
{
    while (nextMidi < plan.midi.size()) {
        const TimedMidi& m = plan.midi[nextMidi];
        const long long at = (long long)std::llround(m.seconds * plan.rate);
        if (at >= done + frames)
            break;
        // An event whose frame is already behind done goes out at offset 0.
        target.queueMidi((int)std::max(0LL, at - done), m.status, m.data1, m.data2);
        ++nextMidi;
    }
}

bool Renderer::renderTo(long long to, std::string* error, Clock::time_point deadline)
{
    to = std::min(to, plan.total);
    while (done < to) {
        // The last block is shorter when fewer than block frames remain before to.
        const int frames = (int)std::min<long long>(plan.block, to - done);
        applyTransport();
        queueMidiOfBlock(frames);
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        if (!target.render(left.data(), right.data(), frames, done, error))
            return false;
        for (int i = 0; i < frames; ++i)
            peakLevel = std::max(peakLevel, std::max(std::fabs(left[i]), std::fabs(right[i])));
        if (plan.out) {
            for (int i = 0; i < frames; ++i) {
                interleaved[2 * (size_t)i] = left[i];
                interleaved[2 * (size_t)i + 1] = right[i];
            }
            if (!plan.out->append(interleaved.data(), (size_t)frames, error))
                return false;
        }
        done += frames;
        // Progress is shown only for a finite total of more than ten seconds, and printed each
        // time the tens digit of the percentage changes.
        if (plan.progress && plan.total != LLONG_MAX && plan.total > plan.rate * 10) {
            const int percent = (int)(done * 100 / plan.total);
            if (percent / 10 != lastPercent / 10) {
                std::fprintf(stderr, "\rrendering %3d%%%s", percent, done == plan.total ? "\n" : "");
                lastPercent = percent;
            }
        }
        // The deadline is checked only after a block, so each call renders at least one block
        // while frames remain.
        if (Clock::now() >= deadline)
            break;
    }
    return true;
}
