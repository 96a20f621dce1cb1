// One host block: split at the queued MIDI events, each slice rendered by the
// voice, the output distortion, the analyzer's wave playback and the volume
// ramp; MIDI output queued meanwhile goes to the host after each event.
#include "zuz303.h"

#include "mycriticalsection.h"
#include "wavebuffer.h"

#include <cstring>

void Zuz303::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames)
{
    event_and_audio_process(outputs, (int)sampleFrames, true);
}

void Zuz303::process(float** /*inputs*/, float** outputs, VstInt32 sampleFrames)
{
    event_and_audio_process(outputs, (int)sampleFrames, false);
}

void Zuz303::event_and_audio_process(float** outputs, int count, bool /*replacing*/)
{
    if (count < 0)
        count = 0;
    if (!enterAudioBlock()) {
        // A chunk is being restored: silence, and the queued MIDI waits for the next block.
        for (int c = 0; outputs && c < 2; ++c)
            if (outputs[c])
                std::memset(outputs[c], 0, sizeof(float) * (size_t)count);
        return;
    }
    int events = getMidiInQueueCount();
    if (events < 0)
        events = 0;
    if (events > 64)
        events = 64;

    output.midiOutCount.store(0, std::memory_order_relaxed);
    output.sliceOffset = 0;
    output.sliceSamples = 0;
    output.blockFrames = count;
    setEffectRates();
    // The main thread's Run/Stop and play presses, whole, before the first
    // sample; a stop's all-notes-off goes out with this block.
    takeRunRequests();

    VstTimeInfo* time = getTimeInfo(kVstTempoValid);
    if (getSyncMode() == kSyncHost && time)
        setTempo(time->tempo);

    // Blocks longer than the render buffer are rendered window by window; the
    // buffer's content goes out to the host whenever a window is full.
    int done = 0;
    int windowStart = 0;
    auto copyOut = [&]() {
        const int n = done - windowStart;
        if (n <= 0 || !outputs)
            return;
        for (int c = 0; c < 2; ++c)
            if (outputs[c])
                std::memcpy(outputs[c] + windowStart, getRenderBuffer(), sizeof(float) * (size_t)n);
    };
    auto renderTo = [&](int target) {
        while (done < target) {
            if (done - windowStart >= kRenderBufferSize) {
                copyOut();
                windowStart = done;
            }
            int n = target - done;
            if (n > kRenderBufferSize - (done - windowStart))
                n = kRenderBufferSize - (done - windowStart);
            output.sliceOffset = done;
            output.sliceSamples = 0;
            blockProcess(getRenderBuffer() + (done - windowStart), n);
            done += n;
        }
    };

    for (int e = 0; e < events; ++e) {
        const VstMidiEvent& ev = getMidiInEvent(e);
        // Offsets outside the block land on its nearest frame; out-of-order
        // ones are handled where the block already is.
        int at = ev.deltaFrames;
        if (at > count - 1)
            at = count - 1;
        if (at < done)
            at = done;
        renderTo(at);
        if (ev.type == kVstMidiType) {
            const int status = (unsigned char)ev.midiData[0];
            HandleMidi(status & 0x0F, status & 0xF0, ev.midiData[1] & 0x7F, ev.midiData[2] & 0x7F);
            midiEventHandled(status);
        }
        flushMidiOut();
    }
    renderTo(count);
    flushMidiOut();
    copyOut();

    clearMidiInQueue();
    output.blockFrames = 0;
    leaveAudioBlock();
}

bool Zuz303::queueMidiOut(int delta, int status, int data1, int data2)
{
    // Only the audio thread queues (the editor's stop reaches it as a run
    // request; the destructor's comes after the last block): the slot is
    // whole before the count that shows it.
    const int slot = output.midiOutCount.load(std::memory_order_relaxed);
    if (slot < 0 || slot >= kMidiOutQueueSize)
        return false;

    VstMidiEvent& e = output.midiOutQueue[slot];
    std::memset(&e, 0, sizeof(e));
    e.type = kVstMidiType;
    e.byteSize = (VstInt32)sizeof(VstMidiEvent);
    e.deltaFrames = delta;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)data1;
    e.midiData[2] = (char)data2;
    output.midiOutCount.store(slot + 1, std::memory_order_release);
    return true;
}

void Zuz303::addMidiOutEvent(int delta, char status, char data1, char data2)
{
    queueMidiOut(delta, (unsigned char)status, (unsigned char)data1, (unsigned char)data2);
}

void Zuz303::flushMidiOut()
{
    int n = output.midiOutCount.load(std::memory_order_acquire);
    if (n <= 0)
        return;
    if (n > kMidiOutQueueSize)
        n = kMidiOutQueueSize;
    // The sequencer stamps a gate-off one tick late, which can be the block
    // length itself: keep every event inside the block so hosts deliver it.
    // Messages queued while an event was handled carry delta 0 although they
    // follow what the slice before queued: never stamp one earlier than the
    // one before it, so the host gets them in order.
    const int last = output.blockFrames > 0 ? output.blockFrames - 1 : 0;
    int earliest = 0;
    for (int i = 0; i < n; ++i) {
        VstMidiEvent& e = output.midiOutQueue[i];
        if (e.deltaFrames > last)
            e.deltaFrames = last;
        if (e.deltaFrames < earliest)
            e.deltaFrames = earliest;
        earliest = e.deltaFrames;
        output.midiOutEvents.events[i] = (VstEvent*)&e;
    }
    output.midiOutEvents.numEvents = n;
    output.midiOutEvents.reserved = 0;
    sendVstEventsToHost((VstEvents*)&output.midiOutEvents);
    output.midiOutCount.store(0, std::memory_order_release);
}

int Zuz303::sendMidiMessage(int delta, char status, char data1, char data2)
{
    if (settings.midiOutputChannel < 0)
        return 0;
    VstMidiEvent e;
    std::memset(&e, 0, sizeof(e));
    e.type = kVstMidiType;
    e.byteSize = (VstInt32)sizeof(VstMidiEvent);
    e.deltaFrames = delta;
    e.midiData[0] = status;
    e.midiData[1] = data1;
    e.midiData[2] = data2;
    return sendMidiEvent(e);
}

int Zuz303::sendMidiEvent(VstMidiEvent& e)
{
    if (!getAudioMaster())
        return 0;  // no host to tell (the Audio Unit's engine): no lock to let go of
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } one{1, 0, {(VstEvent*)&e, nullptr}};
    // The audio thread never holds the lock, and never comes past here.
    if (!getStateLock().heldByThisThread())
        return sendVstEventsToHost((VstEvents*)&one) ? 1 : 0;
    // A host's restore or program change sends once it is whole. The editor's
    // work tells the host without our lock, as automation does: the host may
    // take a lock of its own that a host thread holds while it waits for ours.
    if (holdForStateChange(e))
        return 1;
    StateLockGap gap;
    return sendVstEventsToHost((VstEvents*)&one) ? 1 : 0;
}

void Zuz303::setMidiOutput(int on)
{
    setMidiOutputFlag(on);
    if (on == 0 && outputChannelValid())
        sendMidiMessage(0, (char)(0xB0 | (settings.midiOutputChannel & 0x0F)), 123, 0);
}

void Zuz303::resetMidiOutput()
{
    output.midiOutCount.store(0, std::memory_order_relaxed);
    clearSoundingNotes();
}
