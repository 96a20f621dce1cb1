// The step sequencer: plays the current pattern on the voice, one tick per
// sample, with swing, triplet timing, ties, slides and gate lengths; queues
// the played notes for MIDI out. Also the tempo, run state and pattern choice.
#include "zuz303.h"

#include <cmath>

namespace {

constexpr double kBoundarySlack = 1e-6;  // samples

inline int clampPattern(int n)
{
    return n < 0 ? 0 : (n > kNumPatterns - 1 ? kNumPatterns - 1 : n);
}

}  // namespace

void Zuz303::initSequencer()
{
    running = 0;
    pitchMode = 0;
    nextPattern = currentPattern;
    sequencerStep = 0;
    swingIndex = 0;
    stepPosition = 0.0;
    stepClock = 10000000;
    stepSlide = 0;
    for (uint8_t& n : soundingNotes)
        n = 0;
}

void Zuz303::setTempo(double bpm)
{
    // NaN and infinities from a host's time info are refused like a zero tempo.
    if (!(bpm >= 1e-6) || !std::isfinite(bpm))
        return;
    samplesPer16th = getSampleRate() / ((bpm / 60.0) * 4.0);
    tempo = bpm;
}

void Zuz303::startSequencer()
{
    running = 1;
    sequencerStep = 0;
    slideActive = 0;
    stepSlide = 0;
    stepClock = 0;
    stepPosition = 0.0;
    swingIndex = 0;
}

void Zuz303::stopSequencer()
{
    running = 0;
    noteHeld = false;
    voiceGate = 0;
    slideActive = 0;
}

void Zuz303::ResetSequencer()
{
    sequencerStep = 0;
    slideActive = 0;
    stepSlide = 0;
    voiceGate = 0;
    stepClock = 0;
    stepPosition = 0.0;
    swingIndex = 0;
}

void Zuz303::setPattern(int n)
{
    n = clampPattern(n);
    if (settings.patternSwitchMode) {
        nextPattern = n;
        return;
    }
    if (n != currentPattern)
        setGuiShouldUpdate(1);
    currentPattern = n;
    nextPattern = n;
}

void Zuz303::setCurrentPattern(int n)
{
    n = clampPattern(n);
    if (n != currentPattern)
        setGuiShouldUpdate(1);
    currentPattern = n;
    nextPattern = n;
}

void Zuz303::setNextPattern(int n)
{
    nextPattern = clampPattern(n);
}

void Zuz303::setEditNote(int step)
{
    const int last = getCurrentPatternPtr()->getLength() - 1;
    if (step > last)
        step = last;
    if (step < 0)
        step = 0;
    editStep = step;
}

void Zuz303::setEditNotePitch(int pitch)
{
    int step = editStep;
    if (step < 0 || step >= kPatternMaxSteps)
        return;
    Zuz303Pattern* p = getCurrentPatternPtr();
    step_t s = *p->FetchNote(step);
    s.pitch = (uint8_t)(char)pitch;
    p->StoreNote(step, s);
}

float Zuz303::getState(int id)
{
    switch (id) {
    case 14:
        return (float)running;
    case 15:
        return (float)pitchMode;
    case 100:
        return (float)getCurrentPatternPtr()->getLength();
    case 1000:
        return (float)detuneFlag;
    default:
        return 0.f;
    }
}

void Zuz303::RunSequencer()
{
    if (currentPattern < 0 || currentPattern >= kNumPatterns)
        currentPattern = clampPattern(currentPattern);
    Zuz303Pattern* pattern = getCurrentPatternPtr();

    if (stepClock == 0 && running) {
        if (settings.resetOscillator)
            oscPhase = 0.f;
        // A pattern shortened or an index moved elsewhere never reads past the steps.
        if (sequencerStep < 0 || sequencerStep >= kPatternMaxSteps)
            sequencerStep = 0;
        const step_t note = *pattern->FetchNote(sequencerStep);
        const int f = note.flags;
        const int gate = f & kStepGate;
        const int accent = (f & kStepAccent) ? 1 : 0;

        slideActive = stepSlide;
        stepSlide = (f & kStepSlide) ? 1 : 0;
        voiceAccent = (accent && gate) || (slideActive && voiceAccent) ? 1 : 0;
        noteAccent = accent && gate ? 1 : 0;
        const int noteLength = pattern->getNoteLength(sequencerStep);
        stepLength = noteLength;
        if (!slideActive)
            voiceGate = gate;

        if (gate) {
            const int key = (note.pitch & 0x1F) + 36 + 12 * (((f & kStepUp) ? 1 : 0) - ((f & kStepDown) ? 1 : 0));
            const int clamped = key < 0 ? 0 : (key > 127 ? 127 : key);
            targetFrequency = stepFrequency(clamped);
            if (voiceGate && settings.midiOutput && outputChannelValid()) {
                int velocity = voiceAccent ? 127 : settings.accentVelocity - 1;
                // A velocity of 0 would be a note-off; keep it a valid note-on.
                velocity = velocity < 1 ? 1 : (velocity > 127 ? 127 : velocity);
                lastNote = clamped;
                if (queueMidiOut(sliceOffset + sliceSamples, 0x90 | (settings.midiOutputChannel & 0x0F), lastNote, velocity))
                    soundingNotes[lastNote] = 1;
            }
        }
        if (!(f & (kStepGate | kStepTie)))
            stepLength = 1;

        sequencerStep += noteLength;
        if (sequencerStep >= pattern->getLength())
            sequencerStep = 0;

        if (voiceGate && !slideActive) {
            samplesSinceTrigger = 0;
            voiceTrigger = 1;
        }
        swingIndex += 1;
        shuffleAmount = pattern->getShuffle() / 127.0;
        stepClock = 1;
    }

    const bool triplet = pattern->getTriplet() != 0;
    double scale = 1.0;
    if (settings.clockSync == 1)
        scale *= 2.0;
    if (triplet)
        scale *= settings.tripletScale;
    tempoScale = scale;

    if (!running)
        return;

    const double s = shuffleAmount;
    sliceSamples += 1;

    // A TripletScale of 0 or less from a settings file would stop the clock.
    const double divisor = tempoScale > 0.0 ? tempoScale : 1.0;
    double duration;
    if (triplet) {
        const double swing[3] = {1.0 - 2.0 * s / 3.0, 1.0 + s / 3.0, 1.0 + s / 3.0};
        duration = samplesPer16th * swing[swingIndex % 3] / divisor;
        if (swingIndex >= 3)
            swingIndex -= 3;
    } else {
        const double swing[2] = {1.0 - s, 1.0 + s};
        duration = samplesPer16th * swing[swingIndex % 2] / divisor;
        if (swingIndex >= 2)
            swingIndex -= 2;
    }

    stepPosition += 1.0;
    stepClock += 1;
    // The carried remainder collects rounding over long runs; a boundary that
    // falls exactly on a sample must not move a tick early because of it.
    const double noteSamples = stepLength * duration;
    if (stepPosition > noteSamples + kBoundarySlack) {
        stepPosition -= noteSamples;
        stepClock = 0;
    }

    if (stepSlide)
        return;

    if (stepPosition > (stepLength - gateCloseOffset()) * duration + kBoundarySlack && voiceGate) {
        voiceGate = 0;
        if (settings.midiOutput && outputChannelValid()) {
            const int channel = settings.midiOutputChannel & 0x0F;
            const int delta = sliceOffset + sliceSamples;
            for (int n = 0; n < 128; ++n) {
                if (!soundingNotes[n])
                    continue;
                // Released only once both messages are queued, so a full queue
                // leaves the note for the next gate-off instead of hanging it.
                if (midiOutCount.load(std::memory_order_relaxed) > kMidiOutQueueSize - 2)
                    break;
                queueMidiOut(delta, 0x80 | channel, n, 0);
                queueMidiOut(delta, 0x90 | channel, n, 0);
                soundingNotes[n] = 0;
            }
        }
    }
}
