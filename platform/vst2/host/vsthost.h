// Host side of the VST 2.4 interface, as our tools and tests use it: loads a
// plug-in library, answers its callbacks (time information, events it sends,
// automation) and wraps the dispatcher calls a host makes.
#pragma once

#include "../aeffectx.h"
#include "../hostextensions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VstPluginHost {
public:
    // Loads the library and calls VSTPluginMain (or "main"); nullptr and a
    // message on failure.
    static std::unique_ptr<VstPluginHost> load(const std::string& path, std::string* error = nullptr);
    ~VstPluginHost();

    VstPluginHost(const VstPluginHost&) = delete;
    VstPluginHost& operator=(const VstPluginHost&) = delete;

    AEffect* effect() const { return fx; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0);

    void open();
    // effClose now, as a host may send it from inside any call it gets (its
    // audioMasterIdle among them): the effect is gone for this host, which
    // keeps the library loaded until it goes itself.
    void close();
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 frames);
    void resume();
    void suspend();

    // Queues MIDI for the next process call (offsets relative to that block).
    void addMidi(VstInt32 deltaFrames, unsigned char status, unsigned char data1, unsigned char data2);
    // Sends queued MIDI through effProcessEvents and renders one block.
    void process(float** outputs, VstInt32 frames);
    // Advances the transport by frames (called by process).
    void advance(VstInt32 frames);

    std::string parameterName(VstInt32 index);
    std::string parameterLabel(VstInt32 index);
    std::string parameterDisplay(VstInt32 index);
    std::string programName();
    std::string programNameIndexed(VstInt32 index, bool* ok = nullptr);
    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstInt32 canDo(const char* text);
    float getParameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);

    std::vector<unsigned char> getChunk(bool isPreset = false);
    VstIntPtr setChunk(const std::vector<unsigned char>& data, bool isPreset = false);

    // Transport the host reports through audioMasterGetTime.
    VstTimeInfo timeInfo{};
    bool provideTimeInfo = true;
    bool playing = true;
    double tempo = 120.0;
    int timeInfoRequests = 0;

    struct SentEvent {
        VstInt32 deltaFrames;  // within the block in which it was sent
        long long blockStart;  // sample position of that block
        unsigned char data[3];
    };
    std::vector<SentEvent> eventsFromPlugin;
    std::vector<std::pair<VstInt32, float>> automation;
    int beginEdits = 0;
    int endEdits = 0;
    long long samplePosition = 0;

    // What the host does on audioMasterIdle: a plug-in's modal loop (a menu,
    // a dialog) holds the thread and gives the host its time.
    std::function<void()> onIdle;
    int idleRequests = 0;
    int callbacks = 0;  // every call the plug-in made to the host, once loaded
    // The answer to kHostAsksModalEnd (hostextensions.h): the plug-in ends
    // its modal loops.
    bool modalEnd = false;

private:
    VstPluginHost() = default;
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void refreshTimeInfo();

    void* library = nullptr;
    AEffect* fx = nullptr;
    float sampleRate = 44100.f;
    std::vector<VstMidiEvent> pending;
    bool transportChanged = true;
};
