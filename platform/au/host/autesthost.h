// A host for tests and our tools: opens an Audio Unit through its component
// entry and drives it as a host would, every call going through the entry;
// opens the unit's own view in a window and runs the view's event loop.
#pragma once

#include "aucarbonview.h"
#include "audiounit.h"
#include "auvalue.h"

#include <memory>
#include <vector>

class AUTestHost {
public:
    AUTestHost(ComponentRoutine entry, const ComponentDescription& description);
    ~AUTestHost();  // closes the view and the unit when still open
    AUTestHost(const AUTestHost&) = delete;
    AUTestHost& operator=(const AUTestHost&) = delete;

    AudioUnit unit() const { return instance; }
    OSStatus openResult() const { return opened; }
    // Closes the unit; its view, if open, stays until closeView.
    OSStatus close();

    OSStatus initialize() { return AudioUnitInitialize(instance); }
    OSStatus setOutputFormat(double rate, uint32_t channels, bool interleaved = false);
    OSStatus setMaxFrames(uint32_t frames);

    // Renders frames into fresh buffers laid out for the output format,
    // filled with fill first; left and right get channels 0 and 1.
    OSStatus render(uint32_t frames, std::vector<float>* left = nullptr, std::vector<float>* right = nullptr,
                    float fill = 0.f);
    // Renders as a host that gives no buffers: null data pointers, so the
    // unit renders into its own and points the list at them; left and right
    // get channels 0 and 1 from there.
    OSStatus renderIntoUnitBuffers(uint32_t frames, std::vector<float>* left = nullptr,
                                   std::vector<float>* right = nullptr);
    // Renders into buffers the caller lays out.
    OSStatus renderInto(AudioBufferList& buffers, uint32_t frames);
    AudioUnitRenderActionFlags lastFlags = 0;
    AudioBufferList lastUnitBuffers{};  // the list as renderIntoUnitBuffers got it back

    OSStatus midi(uint8_t status, uint8_t data1, uint8_t data2, uint32_t offset = 0)
    {
        return MusicDeviceMIDIEvent(instance, status, data1, data2, offset);
    }
    OSStatus getParameter(AudioUnitParameterID id, float* value, AudioUnitScope scope = kAudioUnitScope_Global,
                          AudioUnitElement element = 0)
    {
        return AudioUnitGetParameter(instance, id, scope, element, value);
    }
    OSStatus setParameter(AudioUnitParameterID id, float value, AudioUnitScope scope = kAudioUnitScope_Global,
                          AudioUnitElement element = 0)
    {
        return AudioUnitSetParameter(instance, id, scope, element, value, 0);
    }
    template <typename T>
    OSStatus getProperty(AudioUnitPropertyID id, T& out, AudioUnitScope scope = kAudioUnitScope_Global,
                         AudioUnitElement element = 0)
    {
        uint32_t size = sizeof(T);
        return AudioUnitGetProperty(instance, id, scope, element, &out, &size);
    }
    template <typename T>
    OSStatus setProperty(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                         AudioUnitElement element = 0)
    {
        return AudioUnitSetProperty(instance, id, scope, element, &value, sizeof(T));
    }

    // The unit's state dictionary; null with *result set when it fails.
    std::unique_ptr<AUValue> saveState(OSStatus* result = nullptr);
    OSStatus restoreState(const AUValue& state);

    // Answers the unit's beat-and-tempo questions with this tempo from now
    // on, and with the beat the rendered samples reached at it.
    OSStatus answerTempo(double bpm);
    int tempoQuestions = 0;

    // The unit's own view: the first its interface list names, opened through
    // viewEntry and created in window (0: none) at the top left with the
    // proposed size; *pane is the window the view draws in. One at a time.
    OSStatus openView(ComponentRoutine viewEntry, WindowRef window, float proposedWidth, float proposedHeight,
                      ControlRef* pane = nullptr);
    ComponentInstance view() const { return viewInstance; }
    // Runs the view's event loop for seconds (aucarbonview.h).
    OSStatus runViewEventLoop(double seconds) { return AudioUnitCarbonViewRunEventLoop(viewInstance, seconds); }
    // The host's pass while a modal loop of the view holds the thread.
    OSStatus setViewModalPass(AudioUnitCarbonViewModalPass proc, void* userData)
    {
        return AudioUnitCarbonViewSetModalPass(viewInstance, proc, userData);
    }
    OSStatus closeView();

private:
    static OSStatus beatAndTempo(void* self, double* beat, double* tempo);
    // The buffer list the output format asks for: how many buffers, and
    // samples a frame in each.
    struct OutputLayout {
        bool interleaved;
        uint32_t count, perBuffer;
    };
    OSStatus outputLayout(OutputLayout& layout);

    AudioUnit instance = nullptr;
    ComponentInstance viewInstance = nullptr;
    OSStatus opened = noErr;
    double sampleTime = 0.0;
    double renderRate = 0.0;
    double tempo = 120.0;
};
