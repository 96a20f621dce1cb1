/*
 * Drives an Audio Unit as a host would, with every call going through the component entry it was
 * opened with. Each successful render advances a running sample time by its frame count. The
 * beat-and-tempo callback combines that time with the last output rate seen to answer the unit.
 * The output stream format decides the buffer list that both render helpers build. A view comes
 * from the unit's interface list and is closed before the unit, which the destructor does in that
 * order.
 */
#include "autesthost.h"

AUTestHost::AUTestHost(ComponentRoutine entry, const ComponentDescription& description)
{
    // The open's status is kept for openResult, and later calls still go to instance, so callers
    // check it first.
    opened = OpenAComponent(entry, description, &instance);
}

AUTestHost::~AUTestHost()
{
    // The view goes first, because it was created against this unit as its edit unit.
    closeView();
    close();
}

OSStatus AUTestHost::close()
{
    const OSStatus result = CloseComponent(instance);
    // Cleared so unit() no longer hands out the closed instance.
    instance = nullptr;
    return result;
}

OSStatus AUTestHost::setOutputFormat(double rate, uint32_t channels, bool interleaved)
{
    const AudioStreamBasicDescription f = floatStreamFormat(rate, channels, interleaved);
    return setProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0);
}

OSStatus AUTestHost::setMaxFrames(uint32_t frames)
{
    return setProperty(kAudioUnitProperty_MaximumFramesPerSlice, frames);
}

OSStatus AUTestHost::renderInto(AudioBufferList& buffers, uint32_t frames)
{
    // The rate the beat is counted at, asked outside the unit's render.
    AudioStreamBasicDescription f{};
    if (getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0) == noErr)
        renderRate = f.mSampleRate;
    AudioTimeStamp stamp{};
    stamp.mSampleTime = sampleTime;
    stamp.mFlags = 1;
    // Preset to silence before each render, so afterwards lastFlags keeps that flag unless the
    // unit clears it.
    lastFlags = kAudioUnitRenderAction_OutputIsSilence;
    const OSStatus result = AudioUnitRender(instance, &lastFlags, &stamp, 0, frames, &buffers);
    // Only a successful render moves the timeline: after two 512-frame renders sampleTime is 1024,
    // which is where the next stamp starts.
    if (result == noErr)
        sampleTime += frames;
    return result;
}

OSStatus AUTestHost::outputLayout(OutputLayout& layout)
{
    AudioStreamBasicDescription f{};
    const OSStatus result = getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0);
    if (result != noErr)
        return result;
    layout.interleaved = !(f.mFormatFlags & kAudioFormatFlagIsNonInterleaved);
    // Interleaved stereo gives one buffer with two samples a frame; non-interleaved stereo gives
    // two buffers with one each.
    layout.count = layout.interleaved ? 1 : f.mChannelsPerFrame;
    layout.perBuffer = layout.interleaved ? f.mChannelsPerFrame : 1;
    // A non-interleaved format with more channels than kMaxBuffers is refused, since the fixed
    // list holds no more.
    return layout.count > AudioBufferList::kMaxBuffers ? paramErr : noErr;
}

OSStatus AUTestHost::render(uint32_t frames, std::vector<float>* left, std::vector<float>* right, float fill)
{
    OutputLayout layout;
    OSStatus result = outputLayout(layout);
    if (result != noErr)
        return result;
    const uint32_t count = layout.count, perBuffer = layout.perBuffer;
    // Samples are preset to fill so untouched ones stand out: 512 frames of interleaved stereo
    // make one buffer of 1024 floats, 4096 bytes.
    std::vector<std::vector<float>> data(count, std::vector<float>((size_t)frames * perBuffer, fill));
    AudioBufferList list{};
    list.mNumberBuffers = count;
    for (uint32_t i = 0; i < count; ++i)
        list.mBuffers[i] = {perBuffer, (uint32_t)(data[i].size() * sizeof(float)), data[i].data()};
    result = renderInto(list, frames);
    // With an interleaved format there is one buffer, so left gets all interleaved samples and
    // right gets an empty vector.
    if (left)
        *left = data.size() > 0 ? data[0] : std::vector<float>();
    if (right)
        *right = data.size() > 1 ? data[1] : std::vector<float>();
    return result;
}

OSStatus AUTestHost::renderIntoUnitBuffers(uint32_t frames, std::vector<float>* left, std::vector<float>* right)
{
    OutputLayout layout;
    OSStatus result = outputLayout(layout);
    if (result != noErr)
        return result;
    const bool interleaved = layout.interleaved;
    const uint32_t count = layout.count;
    // Zero-initialised buffers carry null data and zero sizes, which asks the unit to supply its
    // own memory.
    AudioBufferList list{};
    list.mNumberBuffers = count;
    result = renderInto(list, frames);
    // Outputs are emptied before the status check, so a failed render leaves them empty.
    if (left)
        left->clear();
    if (right)
        right->clear();
    if (result != noErr)
        return result;
    // What the unit pointed the list at; non-interleaved channels only.
    auto channel = [&](uint32_t i, std::vector<float>* out) {
        if (!out || interleaved || i >= count || !list.mBuffers[i].mData)
            return;
        const float* data = static_cast<const float*>(list.mBuffers[i].mData);
        // The sample count comes from the byte size the unit wrote back.
        out->assign(data, data + list.mBuffers[i].mDataByteSize / sizeof(float));
    };
    channel(0, left);
    channel(1, right);
    lastUnitBuffers = list;
    return noErr;
}

std::unique_ptr<AUValue> AUTestHost::saveState(OSStatus* result)
{
    AUValue* state = nullptr;
    // The unit writes an AUValue pointer into state, and ownership is taken only on noErr, so a
    // failure yields null.
    const OSStatus r = getProperty(kAudioUnitProperty_ClassInfo, state);
    if (result)
        *result = r;
    return std::unique_ptr<AUValue>(r == noErr ? state : nullptr);
}

OSStatus AUTestHost::restoreState(const AUValue& state)
{
    // The property value is a pointer to the dictionary, so its size is a pointer's, not the
    // AUValue's.
    const AUValue* p = &state;
    return setProperty(kAudioUnitProperty_ClassInfo, p);
}

OSStatus AUTestHost::answerTempo(double bpm)
{
    tempo = bpm;
    // The static callback receives this as self, so the host must outlive the unit's use of it.
    HostCallbackInfo info{this, &AUTestHost::beatAndTempo};
    return setProperty(kAudioUnitProperty_HostCallbacks, info);
}

OSStatus AUTestHost::beatAndTempo(void* self, double* beat, double* tempo)
{
    AUTestHost* host = static_cast<AUTestHost*>(self);
    ++host->tempoQuestions;
    if (beat)
        *beat = host->renderRate > 0 ? host->sampleTime / host->renderRate * host->tempo / 60.0 : 0.0;
    if (tempo)
        *tempo = host->tempo;
    return noErr;
}

OSStatus AUTestHost::openView(ComponentRoutine viewEntry, WindowRef window, float proposedWidth,
                              float proposedHeight, ControlRef* pane)
{
    // Only one view at a time; a second open fails until closeView.
    if (viewInstance)
        return paramErr;
    uint32_t size = 0;
    bool writable = false;
    // The byte size is read first to learn how many descriptions to fetch, then the list itself.
    OSStatus result =
        AudioUnitGetPropertyInfo(instance, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &size,
                                 &writable);
    if (result != noErr)
        return result;
    if (size < sizeof(ComponentDescription))
        return kAudioUnitErr_InvalidProperty;
    std::vector<ComponentDescription> views(size / sizeof(ComponentDescription));
    size = (uint32_t)(views.size() * sizeof(ComponentDescription));
    result = AudioUnitGetProperty(instance, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0,
                                  views.data(), &size);
    if (result != noErr)
        return result;
    // Only the first listed view is opened.
    result = OpenAComponent(viewEntry, views[0], &viewInstance);
    if (result != noErr)
        return result;
    const Float32Point location = {0, 0}, proposed = {proposedWidth, proposedHeight};
    ControlRef made = 0;
    result = AudioUnitCarbonViewCreate(viewInstance, instance, window, 0, &location, &proposed, &made);
    // *pane is written even when creation fails; the view is then closed so openView can be tried
    // again.
    if (pane)
        *pane = made;
    if (result != noErr)
        closeView();
    return result;
}

OSStatus AUTestHost::closeView()
{
    const OSStatus result = CloseComponent(viewInstance);
    // Cleared so that openView may run again and a later closeView, including the destructor's,
    // does not reach this view a second time.
    viewInstance = nullptr;
    return result;
}
