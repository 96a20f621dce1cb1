// The step sequencer: plays the current pattern on the voice, one tick per
// sample, with swing, triplet timing, ties, slides and gate lengths; queues
// the played notes for MIDI out. Also the tempo, run state and pattern choice.
#include "zuz303.h"
#include "zuz303sequencerclock.h"

#include <cmath>

namespace {

using zuz303clock::kBoundarySlack;

inline int clampPattern(int n)
{
    return n < 0 ? 0 : (n > kNumPatterns - 1 ? kNumPatterns - 1 : n);
}

}  // namespace

void Zuz303::initSequencer()
{
    sequencer.running = 0;
    sequencer.pitchMode = 0;
    sequencer.nextPattern = sequencer.currentPattern;
    sequencer.sequencerStep = 0;
    sequencer.swingIndex = 0;
    sequencer.stepPosition = 0.0;
    sequencer.stepClock = 10000000;
    sequencer.stepSlide = 0;
    for (uint8_t& n : sequencer.soundingNotes)
        n = 0;
}

void Zuz303::setTempo(double bpm)
{
    // NaN and infinities from a host's time info are refused like a zero tempo.
    if (!(bpm >= 1e-6) || !std::isfinite(bpm))
        return;
    sequencer.samplesPer16th = getSampleRate() / ((bpm / 60.0) * 4.0);
    sequencer.tempo = bpm;
}

void Zuz303::startSequencer()
{
    sequencer.sequencerStep = 0;
    setSlideActive(0);
    sequencer.stepSlide = 0;
    sequencer.stepClock = 0;
    sequencer.stepPosition = 0.0;
    sequencer.swingIndex = 0;
    sequencer.running = 1;
}

bool Zuz303::pushRunRequest(const Zuz303RunRequest& request, int runAfter, int keepFree)
{
    // The flag shown is stored first: the queue shows the request only after.
    const int before = sequencer.requestedRun;
    sequencer.requestedRun = runAfter;
    if (sequencer.runRequests.push(request, keepFree))
        return true;
    sequencer.requestedRun = before;
    return false;
}

bool Zuz303::requestRunStop()
{
    const int run = getRunStop() ? 0 : 1;
    return pushRunRequest({run ? Zuz303RunRequest::kStart : Zuz303RunRequest::kStop, 0, 0}, run,
                          sequencer.releasesOwed);
}

bool Zuz303::requestRunFlag(int running)
{
    const uint8_t run = running ? 1 : 0;
    return pushRunRequest({Zuz303RunRequest::kRunFlag, run, 0}, run, sequencer.releasesOwed);
}

bool Zuz303::requestRewind()
{
    return pushRunRequest({Zuz303RunRequest::kRewind, 0, 0}, getRunStop(), sequencer.releasesOwed);
}

bool Zuz303::requestAudition(int note, int velocity)
{
    const uint8_t key = (uint8_t)(note < 0 ? 0 : (note > 127 ? 127 : note));
    const uint8_t v = (uint8_t)(velocity < 0 ? 0 : (velocity > 127 ? 127 : velocity));
    if (!v) {
        // A release may take the slot its press kept free.
        if (!pushRunRequest({Zuz303RunRequest::kNoteOff, key, 0}, getRunStop(), 0))
            return false;
        if (sequencer.releasesOwed > 0)
            --sequencer.releasesOwed;
        return true;
    }
    // A press is taken only with a slot left for its release.
    if (!pushRunRequest({Zuz303RunRequest::kNoteOn, key, v}, getRunStop(), sequencer.releasesOwed + 1))
        return false;
    ++sequencer.releasesOwed;
    return true;
}

void Zuz303::takeRunRequests()
{
    sequencer.runRequests.takeAll([this](const Zuz303RunRequest& r) {
        switch (r.kind) {
        case Zuz303RunRequest::kStart:
            startSequencer();
            break;
        case Zuz303RunRequest::kStop:
            panelStop();
            break;
        case Zuz303RunRequest::kRunFlag:
            // The analyzer's stop ends the playing note as the panel's does.
            if (!r.value && isRunning())
                panelStop();
            else
                setRunStop(r.value);
            break;
        case Zuz303RunRequest::kRewind:
            ResetSequencer();
            break;
        case Zuz303RunRequest::kNoteOn:
            NoteOn(r.value, r.velocity, 0);
            break;
        case Zuz303RunRequest::kNoteOff:
            NoteOff(r.value, 0);
            break;
        }
    });
}

void Zuz303::stopSequencer()
{
    sequencer.running = 0;
    setNoteHeld(false);
    setVoiceGate(0);
    setSlideActive(0);
}

void Zuz303::ResetSequencer()
{
    sequencer.sequencerStep = 0;
    setSlideActive(0);
    sequencer.stepSlide = 0;
    setVoiceGate(0);
    sequencer.stepClock = 0;
    sequencer.stepPosition = 0.0;
    sequencer.swingIndex = 0;
}

void Zuz303::setPattern(int n)
{
    n = clampPattern(n);
    if (settings.patternSwitchMode) {
        sequencer.nextPattern = n;
        return;
    }
    const bool changed = n != sequencer.currentPattern;
    sequencer.currentPattern = n;
    sequencer.nextPattern = n;
    if (changed)  // after the change: the idle that takes the flag sees the new pattern
        setGuiShouldUpdate(1);
}

void Zuz303::setCurrentPattern(int n)
{
    n = clampPattern(n);
    const bool changed = n != sequencer.currentPattern;
    sequencer.currentPattern = n;
    sequencer.nextPattern = n;
    if (changed)  // after the change: the idle that takes the flag sees the new pattern
        setGuiShouldUpdate(1);
}

void Zuz303::setNextPattern(int n)
{
    sequencer.nextPattern = clampPattern(n);
}

void Zuz303::setEditNote(int step)
{
    const int last = getCurrentPatternPtr()->getLength() - 1;
    if (step > last)
        step = last;
    if (step < 0)
        step = 0;
    sequencer.editStep = step;
}

void Zuz303::setEditNotePitch(int pitch)
{
    int step = sequencer.editStep;
    if (step < 0 || step >= kPatternMaxSteps)
        return;
    Zuz303Pattern* p = getCurrentPatternPtr();
    step_t s = p->FetchNote(step);
    s.pitch = (uint8_t)(char)pitch;
    p->StoreNote(step, s);
}

float Zuz303::getState(int id)
{
    switch (id) {
    case 14:
        return (float)sequencer.running;
    case 15:
        return (float)sequencer.pitchMode;
    case 100:
        return (float)getCurrentPatternPtr()->getLength();
    case 1000:
        return (float)getDetuneFlag();
    default:
        return 0.f;
    }
}

void Zuz303::RunSequencer()
{
    if (sequencer.currentPattern < 0 || sequencer.currentPattern >= kNumPatterns)
        sequencer.currentPattern = clampPattern(sequencer.currentPattern);
    Zuz303Pattern* pattern = getCurrentPatternPtr();

    if (sequencer.stepClock == 0 && sequencer.running) {
        if (settings.resetOscillator)
            resetOscillatorPhase();
        // A pattern shortened or an index moved elsewhere never reads past the steps.
        if (sequencer.sequencerStep < 0 || sequencer.sequencerStep >= kPatternMaxSteps)
            sequencer.sequencerStep = 0;
        const step_t note = pattern->FetchNote(sequencer.sequencerStep);
        const int f = note.flags;
        const int gate = f & kStepGate;
        const int accent = (f & kStepAccent) ? 1 : 0;

        setSlideActive(sequencer.stepSlide);
        sequencer.stepSlide = (f & kStepSlide) ? 1 : 0;
        setVoiceAccent((accent && gate) || (getSlideActive() && getVoiceAccent()) ? 1 : 0);
        setNoteAccent(accent && gate ? 1 : 0);
        const int noteLength = pattern->getNoteLength(sequencer.sequencerStep);
        sequencer.stepLength = noteLength;
        if (!getSlideActive())
            setVoiceGate(gate);

        if (gate) {
            const int key = (note.pitch & 0x1F) + 36 + 12 * (((f & kStepUp) ? 1 : 0) - ((f & kStepDown) ? 1 : 0));
            const int clamped = key < 0 ? 0 : (key > 127 ? 127 : key);
            setTargetFrequency(stepFrequency(clamped));
            if (getVoiceGate() && settings.midiOutput && outputChannelValid()) {
                int velocity = getVoiceAccent() ? 127 : settings.accentVelocity - 1;
                // A velocity of 0 would be a note-off; keep it a valid note-on.
                velocity = velocity < 1 ? 1 : (velocity > 127 ? 127 : velocity);
                setLastNote(clamped);
                if (queueMidiOut(midiOutDelta(), 0x90 | (settings.midiOutputChannel & 0x0F), getLastNote(), velocity))
                    sequencer.soundingNotes[getLastNote()] = 1;
            }
        }
        if (!(f & (kStepGate | kStepTie)))
            sequencer.stepLength = 1;

        sequencer.sequencerStep += noteLength;
        if (sequencer.sequencerStep >= pattern->getLength())
            sequencer.sequencerStep = 0;

        if (getVoiceGate() && !getSlideActive()) {
            triggerVoice();
        }
        sequencer.swingIndex += 1;
        sequencer.shuffleAmount = pattern->getShuffle() / 127.0;
        sequencer.stepClock = 1;
    }

    const bool triplet = pattern->getTriplet() != 0;
    sequencer.tempoScale = sequencerTempoScale(triplet);

    if (!sequencer.running)
        return;

    countSliceSample();

    // A TripletScale of 0 or less from a settings file would stop the clock.
    const double duration = swungDuration(triplet, sequencer.tempoScale > 0.0 ? sequencer.tempoScale : 1.0);
    wrapSwingIndex(triplet);

    sequencer.stepPosition += 1.0;
    sequencer.stepClock += 1;
    // The carried remainder collects rounding over long runs; a boundary that
    // falls exactly on a sample must not move a tick early because of it.
    const double noteSamples = sequencer.stepLength * duration;
    if (sequencer.stepPosition > noteSamples + kBoundarySlack) {
        sequencer.stepPosition -= noteSamples;
        sequencer.stepClock = 0;
    }

    if (sequencer.stepSlide)
        return;

    if (sequencer.stepPosition > (sequencer.stepLength - gateCloseOffset()) * duration + kBoundarySlack && getVoiceGate()) {
        setVoiceGate(0);
        if (settings.midiOutput && outputChannelValid()) {
            const int channel = settings.midiOutputChannel & 0x0F;
            const int delta = midiOutDelta();
            for (int n = 0; n < 128; ++n) {
                if (!sequencer.soundingNotes[n])
                    continue;
                // Released only once both messages are queued, so a full queue
                // leaves the note for the next gate-off instead of hanging it.
                if (getMidiOutQueueCount() > kMidiOutQueueSize - 2)
                    break;
                queueMidiOut(delta, 0x80 | channel, n, 0);
                queueMidiOut(delta, 0x90 | channel, n, 0);
                sequencer.soundingNotes[n] = 0;
            }
        }
    }
}

void Zuz303::clearSoundingNotes()
{
    for (uint8_t& n : sequencer.soundingNotes)
        n = 0;
}

void Zuz303::restoreEditState(int editStep, int pattern, int pitchMode)
{
    sequencer.editStep = editStep;
    sequencer.currentPattern = pattern;
    sequencer.pitchMode = pitchMode;
}
