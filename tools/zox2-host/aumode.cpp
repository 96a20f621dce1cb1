// The Audio Unit of our 32-bit deliverable: the bundle's ZOX2AUEntry opened
// through our Audio Unit layer's host and played with the host's tempo and
// beat; with --editor its own view (ZOX2AUViewEntry) in the session's
// window, the view's event loop run between the renders.
#include "hostrun.h"

#include "aubundle.h"
#include "autesthost.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// Symbols looked up in the loaded bundle: the unit's component routine and its view's.
constexpr const char* kUnitEntry = "ZOX2AUEntry";
constexpr const char* kViewEntry = "ZOX2AUViewEntry";
// The registration the bundle's resources give its instrument.
const ComponentDescription kUnitDescription = {fourCC("aumu"), fourCC("Zox2"), fourCC("KvRn"), 0, 0};

// Adds the numeric OSStatus to a message, for the errors reported on stderr.
std::string failure(const char* what, OSStatus result)
{
    return std::string(what) + " (error " + std::to_string(result) + ")";
}

// Drives the Audio Unit for play(): MIDI goes to the host with its sample offset within the block,
// each block renders straight into the caller's two channels, and tempo is passed on only when
// answerTime was set.
class AuTarget : public RenderTarget {
public:
    AuTarget(AUTestHost& host, bool answerTime) : host(host), answerTime(answerTime) {}

    void queueMidi(int offset, unsigned char status, unsigned char data1, unsigned char data2) override
    {
        host.midi(status, data1, data2, (uint32_t)offset);
    }

    bool render(float* left, float* right, int frames, long long, std::string* error) override
    {
        AudioBufferList list{};
        list.mNumberBuffers = 2;
        list.mBuffers[0] = {1, (uint32_t)(frames * sizeof(float)), left};
        list.mBuffers[1] = {1, (uint32_t)(frames * sizeof(float)), right};
        // Any status other than noErr ends the run with a message naming the status.
        const OSStatus result = host.renderInto(list, (uint32_t)frames);
        if (result != noErr) {
            *error = failure("the Audio Unit did not render", result);
            return false;
        }
        return true;
    }

    void setTempo(double bpm) override
    {
        // With --no-time the unit is given no tempo, so changes from the session are dropped too.
        if (answerTime)
            host.answerTempo(bpm);
    }

private:
    AUTestHost& host;
    bool answerTime;
};

// The editor face for --editor: the unit's own view opened in the session's window, and the
// session's idle time spent in the view's event loop.
class AuViewFace : public EditorFace {
public:
    AuViewFace(AUTestHost& host, ComponentRoutine viewEntry, std::string name)
        : host(host), viewEntry(viewEntry), name(std::move(name))
    {
    }

    std::string title() override { return name; }

    bool sizeBeforeOpening(int& width, int& height, std::string* error) override
    {
        // Failing here, before any window is opened, reports a missing view entry as an error.
        if (!viewEntry) {
            *error = std::string("the bundle exports no ") + kViewEntry;
            return false;
        }
        // A proposal: the view sizes its pane to its editor.
        width = 400;
        height = 300;
        return true;
    }

    Opened open(unsigned long window, int& width, int& height, unsigned long* pane, std::string* error) override
    {
        ControlRef made = 0;
        const OSStatus result = host.openView(viewEntry, window, 400.f, 300.f, &made);
        if (result != noErr || !made) {
            *error = failure("the Audio Unit's view did not open", result);
            return Opened::kFailed;
        }
        // The view exists only now: the session's step reaches its loops.
        if (modalStep)
            host.setViewModalPass(&runModalStep, this);
        width = height = 0;
        *pane = made;
        return Opened::kOpen;
    }

    void idleUntil(Clock::time_point until) override
    {
        // Clamped at zero, so a deadline already passed runs the loop for no time instead of a
        // negative span.
        const double seconds = std::max(0.0, std::chrono::duration<double>(until - Clock::now()).count());
        if (host.runViewEventLoop(seconds) != noErr)
            std::this_thread::sleep_until(until);
    }

    void close() override { host.closeView(); }

    void setModalStep(std::function<bool()> step) override
    {
        modalStep = std::move(step);
        // Without a view the step is only stored and open registers it later; with one it is
        // registered now, or cleared when the step is empty.
        if (host.view())
            host.setViewModalPass(modalStep ? &runModalStep : nullptr, this);
    }

private:
    // self is the face passed along with this function to setViewModalPass.
    static bool runModalStep(void* self) { return static_cast<AuViewFace*>(self)->modalStep(); }

    AUTestHost& host;
    ComponentRoutine viewEntry;
    std::string name;
    std::function<bool()> modalStep;
};

// The options an Audio Unit has no way to follow, and why.
bool refuseWhatDoesNotApply(const Options& o)
{
    // True when any scheduled transport change is of that kind.
    auto moves = [&](TransportChange::Kind kind) {
        return std::any_of(o.transport.begin(), o.transport.end(),
                           [kind](const TransportChange& c) { return c.kind == kind; });
    };
    const char* const transport = "the host answers an Audio Unit's tempo and beat only";
    const char* const chunk = "an Audio Unit's state is a property list, not a chunk";
    const struct {
        bool given;
        const char* option;
        const char* why;
    } refused[] = {
        {o.stopped, "--stopped", transport},
        {moves(TransportChange::kPpq), "--ppq-jump", transport},
        {moves(TransportChange::kStop), "--stop-at", transport},
        {moves(TransportChange::kStart), "--start-at", transport},
        {o.program >= 0, "--program", "the unit publishes no programs"},
        {!o.loadChunk.empty(), "--load-chunk", chunk},
        {!o.saveChunk.empty(), "--save-chunk", chunk},
        {o.printMidi, "--print-midi", "the unit sends its MIDI to a CoreMIDI source inside its bundle"},
    };
    // Only the first refused option given is reported, and the run stops with exit code 2.
    for (const auto& r : refused)
        if (r.given) {
            std::fprintf(stderr, "zox2-host: %s does not apply to an Audio Unit: %s\n", r.option, r.why);
            return true;
        }
    return false;
}

void printParameters(AUTestHost& host, const std::string& name)
{
    uint32_t size = 0;
    bool writable = false;
    if (AudioUnitGetPropertyInfo(host.unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                 &writable) != noErr)
        size = 0;
    uint32_t inputs = 0, outputs = 0;
    host.getProperty(kAudioUnitProperty_ElementCount, inputs, kAudioUnitScope_Input);
    host.getProperty(kAudioUnitProperty_ElementCount, outputs, kAudioUnitScope_Output);
    // The parameter list's byte size divided by the size of one ID gives the count; if the size
    // cannot be read, the count is zero and only the header line prints.
    const uint32_t count = size / (uint32_t)sizeof(AudioUnitParameterID);
    std::printf("%s: Audio Unit aumu Zox2 KvRn, %u parameters, %u input buses, %u output buses\n", name.c_str(),
                count, inputs, outputs);
    for (uint32_t i = 0; i < count; ++i) {
        AudioUnitParameterInfo info{};
        if (host.getProperty(kAudioUnitProperty_ParameterInfo, info, kAudioUnitScope_Global, i) != noErr)
            continue;
        // The returned string is copied and then deleted here.
        AudioUnitParameterStringFromValue text{i, nullptr, nullptr};
        std::string shown;
        if (host.getProperty(kAudioUnitProperty_ParameterStringFromValue, text) == noErr && text.outString) {
            shown = text.outString->text();
            delete text.outString;
        }
        // Terminates the name inside its array so printf stays within it.
        info.name[sizeof info.name - 1] = 0;
        std::printf("%3u  %-18s %s\n", i, info.name, shown.c_str());
    }
}

}  // namespace

int runAudioUnit(const Options& o)
{
    if (refuseWhatDoesNotApply(o))
        return 2;
    std::string error;
    auto bundle = AUBundle::load(o.plugin, &error);
    if (!bundle) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    const ComponentRoutine entry = bundle->entry(kUnitEntry);
    if (!entry) {
        std::fprintf(stderr, "zox2-host: %s exports no %s\n", o.plugin.c_str(), kUnitEntry);
        return 1;
    }
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is kept.
    const std::string name = o.plugin.substr(o.plugin.find_last_of('/') + 1);
    // Closed before the bundle goes.
    AUTestHost host(entry, kUnitDescription);
    OSStatus result = host.openResult();
    const char* step = "the Audio Unit did not open";
    // Each step runs only if the previous ones succeeded, and step is set before the call so the
    // message names the step that failed.
    if (result == noErr) {
        step = "the Audio Unit takes no stereo float output at this rate";
        result = host.setOutputFormat(o.rate, 2);
    }
    if (result == noErr) {
        step = "the Audio Unit takes no such block size";
        result = host.setMaxFrames((uint32_t)o.block);
    }
    if (result == noErr) {
        step = "the Audio Unit did not initialise";
        result = host.initialize();
    }
    if (result == noErr && !o.noTime) {
        step = "the Audio Unit takes no host tempo";
        result = host.answerTempo(o.tempo);
    }
    if (result != noErr) {
        std::fprintf(stderr, "zox2-host: %s\n", failure(step, result).c_str());
        return 1;
    }
    // The --set values are applied after initialisation and before --params, so the listing shows
    // them; their results are not checked.
    for (auto& s : o.sets)
        host.setParameter((AudioUnitParameterID)s.first, s.second);
    if (o.params) {
        printParameters(host, name);
        return 0;
    }

    AuTarget target(host, !o.noTime);
    // Built even without --editor, but only passed to play with it; a missing view entry surfaces
    // in sizeBeforeOpening.
    AuViewFace face(host, bundle->entry(kViewEntry), name);
    Played rendered;
    const int status = play(target, o.editor ? &face : nullptr, o, rendered);
    // The host is closed before the audio is written, and a failed play returns its own status.
    host.close();
    if (status != 0)
        return status;
    return writeAudio(rendered, o);
}
