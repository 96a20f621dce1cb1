// Placeholders until the sequencer and the audio block path exist: silence
// and no MIDI output. Their own files replace this one.
#include "zuz303.h"

#include <cstring>

void Zuz303::resetSequencer() { running = 0; }
void Zuz303::setTempo(double bpm) { tempo = bpm; }
void Zuz303::setEditNote(int) {}
void Zuz303::resetMidiOutput() {}
void Zuz303::setMidiOutput(int on) { midiOutput = on; }
int Zuz303::sendMidiMessage(int, char, char, char) { return 0; }
void Zuz303::addMidiOutEvent(int, char, char, char) {}

void Zuz303::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    std::memset(outputs[0], 0, sizeof(float) * (size_t)sampleFrames);
    std::memset(outputs[1], 0, sizeof(float) * (size_t)sampleFrames);
}

void Zuz303::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processReplacing(inputs, outputs, sampleFrames);
}

void Zuz303::RunSequencer() {}
void Zuz303::startSequencer() { running = 1; }
void Zuz303::stopSequencer() { running = 0; }
void Zuz303::setPattern(int n) { currentPattern = n < 0 ? 0 : (n > 127 ? 127 : n); }
