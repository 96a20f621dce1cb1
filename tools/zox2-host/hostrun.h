// What the command line asked for, and the run both kinds of plug-in share:
// plain rendering or an editor session, then the WAV file.
#pragma once

#include "editorsession.h"
#include "render.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Options {
    std::string plugin;
    bool audioUnit = false;  // --au: the plug-in is an Audio Unit bundle
    double rate = 44100, seconds = 4, tempo = 120;
    int block = 512, bars = 0, program = -1;
    bool stopped = false, noTime = false, phrase = false, params = false, asFloat = false, quiet = false,
         printMidi = false;
    std::string midiFile, loadChunk, saveChunk, out = "zox2-out.wav";
    std::vector<std::pair<int, float>> sets;
    std::vector<TimedMidi> notes;
    std::vector<TransportChange> transport;
    bool editor = false, outGiven = false, secondsGiven = false;
    EditorOptions editorOptions;
};

// What a run rendered, and the WAV file it wrote as it played (none when the
// options keep no audio).
struct Played {
    std::unique_ptr<WavStream> wav;
    std::unique_ptr<Renderer> renderer;  // goes first: it writes to wav
};

// Renders what the options ask for: all at once, or, with a face, while the
// editor is open and as the wall clock goes. 0, or 1 with a message printed.
int play(RenderTarget& target, EditorFace* face, const Options& o, Played& played);
// Puts the WAV file in place when the options keep the audio; 0, or 1 with a
// message.
int writeAudio(Played& played, const Options& o);

// The two kinds of plug-in: each loads, sets up, plays and finishes its own.
int runVstPlugin(const Options& o);
int runAudioUnit(const Options& o);
