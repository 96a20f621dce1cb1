// A VST 2.4 instrument: loaded through our VST host layer, played with its
// time information, its editor opened in the session's window and idled.
#include "hostrun.h"

#include "../../platform/vst2/host/vsthost.h"
#include "fileio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

class VstTarget : public RenderTarget {
public:
    VstTarget(VstPluginHost& host, int block, double rate)
        : host(host), rate(rate), buffers((size_t)std::max(1, host.effect()->numOutputs), std::vector<float>(block))
    {
        for (auto& b : buffers)
            ptrs.push_back(b.data());
    }

    void queueMidi(int offset, unsigned char status, unsigned char data1, unsigned char data2) override
    {
        host.addMidi(offset, status, data1, data2);
    }

    bool render(float* left, float* right, int frames, long long at, std::string*) override
    {
        for (auto& b : buffers)
            std::fill(b.begin(), b.end(), 0.f);
        const size_t sentBefore = host.eventsFromPlugin.size();
        sentAt.resize(sentBefore, -1);
        host.process(ptrs.data(), frames);
        for (size_t k = sentBefore; k < host.eventsFromPlugin.size(); ++k)
            sentAt.push_back(at + host.eventsFromPlugin[k].deltaFrames);
        std::copy(buffers[0].begin(), buffers[0].begin() + frames, left);
        std::copy(buffers[buffers.size() > 1 ? 1 : 0].begin(), buffers[buffers.size() > 1 ? 1 : 0].begin() + frames,
                  right);
        return true;
    }

    void setTempo(double bpm) override { host.tempo = bpm; }
    void setPlaying(bool playing) override { host.playing = playing; }
    void moveTo(double quarterNotes) override
    {
        // The host derives its quarter-note position from the sample position
        // at the current tempo.
        host.samplePosition = (long long)std::llround(quarterNotes * 60.0 / host.tempo * rate);
    }

    // Each message the plug-in sent, at its rendered frame; what it sent
    // outside rendering, at the host's position then.
    void printSentMidi() const
    {
        for (size_t k = 0; k < host.eventsFromPlugin.size(); ++k) {
            const auto& e = host.eventsFromPlugin[k];
            const long long at = k < sentAt.size() && sentAt[k] >= 0 ? sentAt[k] : e.blockStart + e.deltaFrames;
            std::printf("midi %lld %02X %d %d\n", at, e.data[0], e.data[1], e.data[2]);
        }
    }

private:
    VstPluginHost& host;
    double rate;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> ptrs;
    std::vector<long long> sentAt;
};

class VstEditorFace : public EditorFace {
public:
    explicit VstEditorFace(VstPluginHost& host) : host(host) {}

    std::string title() override { return host.effectName(); }

    bool sizeBeforeOpening(int& width, int& height, std::string* error) override
    {
        if (!(host.effect()->flags & effFlagsHasEditor)) {
            *error = "the plug-in has no editor";
            return false;
        }
        // As a host does: an editor that gives no usable size is opened all
        // the same, in a window of some size, and sizes it once open (or
        // shows why it cannot).
        if (!editorRect(width, height) || !usable(width, height)) {
            width = kFallbackWidth;
            height = kFallbackHeight;
        }
        return true;
    }

    Opened open(unsigned long window, int& width, int& height, unsigned long*, std::string* error) override
    {
        if (host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) == 0) {
            *error = "the plug-in did not open its editor";
            return Opened::kRefused;
        }
        isOpen = true;
        if (!editorRect(width, height) || !usable(width, height))
            width = height = 0;
        return Opened::kOpen;
    }

    void idleUntil(Clock::time_point until) override
    {
        if (isOpen)
            host.dispatch(effEditIdle);
        std::this_thread::sleep_until(until);
    }

    void close() override
    {
        if (isOpen)
            host.dispatch(effEditClose);
        isOpen = false;
    }

    // The plug-in's modal loops call audioMasterIdle and then ask whether to end.
    void setModalStep(std::function<bool()> step) override
    {
        host.modalEnd = false;
        if (!step) {
            host.onIdle = nullptr;
            return;
        }
        host.onIdle = [this, step] {
            if (step())
                host.modalEnd = true;
        };
    }

private:
    static constexpr int kFallbackWidth = 400, kFallbackHeight = 300;

    static bool usable(int width, int height) { return width >= 1 && height >= 1 && width <= 8192 && height <= 8192; }

    bool editorRect(int& width, int& height)
    {
        ERect* r = nullptr;
        if (host.dispatch(effEditGetRect, 0, 0, &r) == 0 || !r)
            return false;
        width = r->right - r->left;
        height = r->bottom - r->top;
        return true;
    }

    VstPluginHost& host;
    bool isOpen = false;
};

// A saved chunk: a regular file of a chunk's size at most, never waited on.
bool readFile(const std::string& path, std::vector<unsigned char>& data)
{
    std::string bytes;
    if (!readWholeFile(path.c_str(), 64u << 20, bytes))
        return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

int runVstPlugin(const Options& o)
{
    std::string error;
    auto host = VstPluginHost::load(o.plugin, &error);
    if (!host) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    AEffect* fx = host->effect();
    host->tempo = o.tempo;
    host->playing = !o.stopped;
    host->provideTimeInfo = !o.noTime;
    host->open();
    host->setSampleRate((float)o.rate);
    host->setBlockSize(o.block);

    if (!o.loadChunk.empty()) {
        std::vector<unsigned char> data;
        if (!readFile(o.loadChunk, data)) {
            std::fprintf(stderr, "zox2-host: cannot read %s\n", o.loadChunk.c_str());
            return 1;
        }
        host->setChunk(data);
    }
    if (o.program >= 0)
        host->dispatch(effSetProgram, 0, o.program);
    for (auto& s : o.sets)
        host->setParameter(s.first, s.second);

    if (o.params) {
        std::printf("%s by %s: %d programs, %d parameters, %d inputs, %d outputs\n", host->effectName().c_str(),
                    host->vendorString().c_str(), fx->numPrograms, fx->numParams, fx->numInputs, fx->numOutputs);
        for (int i = 0; i < fx->numParams; ++i)
            std::printf("%3d  %-18s %-10s %s\n", i, host->parameterName(i).c_str(), host->parameterDisplay(i).c_str(),
                        host->parameterLabel(i).c_str());
        return 0;
    }

    // Like a host, the plug-in is switched on before its editor opens, and
    // renders while it is open.
    host->resume();
    VstTarget target(*host, o.block, o.rate);
    VstEditorFace face(*host);
    Played rendered;
    const int status = play(target, o.editor ? &face : nullptr, o, rendered);
    host->suspend();
    if (status != 0)
        return status;

    if (o.printMidi)
        target.printSentMidi();
    if (!o.saveChunk.empty()) {
        auto data = host->getChunk();
        if (!saveWholeFile(o.saveChunk.c_str(), data.data(), data.size())) {
            std::fprintf(stderr, "zox2-host: cannot write %s\n", o.saveChunk.c_str());
            return 1;
        }
    }
    return writeAudio(rendered, o);
}
