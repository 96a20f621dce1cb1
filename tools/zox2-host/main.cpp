// zox2-host: a small command-line host. Loads any VST 2.4 instrument, or an
// Audio Unit bundle of ours (--au), feeds it MIDI and transport, renders to a
// WAV file, prints parameters, and saves or restores a VST plug-in's chunk;
// or shows the plug-in's editor, or the Audio Unit's own view (--editor),
// while it renders in real time.
#include "hostrun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Asked for, on standard output; after a wrong command line, on standard error.
void usage(std::FILE* to)
{
    // Help and error paths share this text and differ only in where it goes: standard output with
    // exit 0 for -h or --help, standard error with exit 2 after a bad command line.
    std::fprintf(to,
                 "usage: zox2-host PLUGIN.so [options]     a VST 2.4 instrument\n"
                 "       zox2-host --au BUNDLE.so [options] the Audio Unit of our 32-bit deliverable\n"
                 "                                          (its entries ZOX2AUEntry and ZOX2AUViewEntry)\n"
                 "  --rate HZ          sample rate (44100)\n"
                 "  --block N          block size (512)\n"
                 "  --seconds S        render S seconds (4; with --editor 2)\n"
                 "  --bars N           render N bars of 4/4 at the tempo instead\n"
                 "  --tempo BPM        host tempo (120)\n"
                 "  --stopped          report the transport as stopped                 [not --au]\n"
                 "  --tempo-at S:BPM   change the host tempo at second S\n"
                 "  --ppq-jump S:PPQ   relocate the transport to quarter note PPQ at second S [not --au]\n"
                 "  --stop-at S        stop the transport at second S                  [not --au]\n"
                 "  --start-at S       start the transport at second S                 [not --au]\n"
                 "  --no-time          answer no time information\n"
                 "  --midi FILE.mid    send the notes of a Standard MIDI File\n"
                 "  --phrase           send a short built-in phrase\n"
                 "  --note K:ON:OFF    hold key K from second ON to second OFF (velocity 100)\n"
                 "  --set I=V          set parameter I to V before rendering\n"
                 "  --program N        select program N                                [not --au]\n"
                 "  --load-chunk FILE  restore the plug-in chunk from FILE              [not --au]\n"
                 "  --save-chunk FILE  write the plug-in chunk to FILE after rendering  [not --au]\n"
                 "  --params           print parameters with names, displays and labels, and stop\n"
                 "                     (nothing is rendered or written)\n"
                 "  --out FILE.wav     write the rendered audio (zox2-out.wav)\n"
                 "  --float            write 32-bit float samples instead of 16-bit\n"
                 "  --print-midi       print the MIDI the plug-in sends                [not --au]\n"
                 "  --quiet            no progress\n"
                 "Editor mode (needs an X display):\n"
                 "  --editor           open the plug-in's editor (with --au: the unit's own view) in a\n"
                 "                     window for --seconds (2) or --bars, given its time every 25 ms,\n"
                 "                     while the host renders in real time at its rate, tempo and\n"
                 "                     advancing position, MIDI at its times; --out keeps the audio:\n"
                 "                     what the session rendered, then, once the editor has closed,\n"
                 "                     at once what it had not rendered yet of --seconds or --bars\n"
                 "                     (the file lasts that long, longer when --idles kept the\n"
                 "                     session open); without --out nothing is written\n"
                 "  --idles N          idle at least N times, however long that takes\n"
                 "  --click X,Y[@S]    click at window point X,Y at second S (default: 0.5 s, then\n"
                 "                     every 0.2 s); beyond the window the click lands on whatever\n"
                 "                     the screen shows there (the window is at the screen's top left);\n"
                 "                     press and release reach the editor together, between two\n"
                 "                     blocks, so a key clicked this way sounds no note\n"
                 "  The clicks, screenshots and rendering go on while a menu, dialog or alert of the\n"
                 "  editor is up (also one it shows as it opens) or a control of the Audio Unit's view\n"
                 "  follows a held button, and the session ends at its time whatever is open (the\n"
                 "  menu, dialog or alert ends as if cancelled, the control as if let go). An editor\n"
                 "  that declines to open leaves the window empty for the session.\n"
                 "  --screenshot F.png[@S]\n"
                 "                     save what the screen shows over the window (menus and dialogs\n"
                 "                     on it too) as PNG at second S of the session, or before\n"
                 "                     closing it (without S, or when the session ends first); repeatable\n");
}

// Appends 64 bars after whatever is already in out, unsorted; play sorts the merged list
// afterwards.
void builtInPhrase(std::vector<TimedMidi>& out, double tempo)
{
    // A one-bar line of sixteenths: root, octave, fifth, with a slid pair.
    static const int keys[16] = {36, 36, 48, 36, 43, 36, 46, 48, 36, 36, 48, 39, 41, 36, 43, 46};
    static const int vel[16] = {100, 80, 127, 80, 100, 80, 127, 80, 100, 80, 127, 80, 100, 80, 127, 80};
    // One sixteenth in seconds: a quarter lasts 60/tempo, so at 120 BPM the step is 0.125 s and
    // the 64 bars take 128 s.
    const double step = 60.0 / tempo / 4.0;
    for (int bar = 0; bar < 64; ++bar)
        for (int i = 0; i < 16; ++i) {
            // Event n of the whole phrase starts n steps in, e.g. bar 1, i 2 is step 18, 2.25 s at
            // 120 BPM.
            const double t = (bar * 16 + i) * step;
            out.push_back({t, 0x90, (unsigned char)keys[i], (unsigned char)vel[i]});
            // The note-off comes half a step after its note-on, before the next note starts, so
            // every key is released in the gap between sixteenths.
            out.push_back({t + step * 0.5, 0x80, (unsigned char)keys[i], 0});
        }
}

}  // namespace

// Parses every argument into Options, checks the ranges, then hands the run to the plug-in kind;
// command-line errors exit with 2, help with 0, anything else with the run's own result.
int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as this option's value and advances i past it; at the end
        // of argv it cannot return from main, so it exits with 2 itself.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // atof and atoi read an unparsable value as 0, which the checks after the loop reject for
        // rate, block and tempo.
        if (a == "--rate")
            o.rate = std::atof(next().c_str());
        else if (a == "--block")
            o.block = std::atoi(next().c_str());
        else if (a == "--seconds") {
            o.seconds = std::atof(next().c_str());
            // Lets play tell an explicit --seconds from the default of 4, as editor mode defaults
            // to 2 instead.
            o.secondsGiven = true;
        }
        else if (a == "--bars")
            o.bars = std::atoi(next().c_str());
        else if (a == "--tempo")
            o.tempo = std::atof(next().c_str());
        else if (a == "--stopped")
            o.stopped = true;
        else if (a == "--tempo-at" || a == "--ppq-jump") {
            double at = 0, v = 0;
            // The negated test also rejects NaN; a tempo must be positive, while a PPQ position
            // may be any finite number, e.g. 1.5:140 sets 140 BPM at 1.5 s.
            if (std::sscanf(next().c_str(), "%lf:%lf", &at, &v) != 2 || !(at >= 0) || !std::isfinite(v) ||
                (a == "--tempo-at" && !(v > 0))) {
                std::fprintf(stderr, "%s wants SECONDS:VALUE\n", a.c_str());
                return 2;
            }
            o.transport.push_back({a == "--tempo-at" ? TransportChange::kTempo : TransportChange::kPpq, at, v});
        } else if (a == "--stop-at" || a == "--start-at") {
            const double at = std::atof(next().c_str());
            // Stop and start carry no value of their own, so the change holds 0.
            o.transport.push_back({a == "--stop-at" ? TransportChange::kStop : TransportChange::kStart, at, 0});
        } else if (a == "--no-time")
            o.noTime = true;
        else if (a == "--midi")
            o.midiFile = next();
        else if (a == "--phrase")
            o.phrase = true;
        else if (a == "--note") {
            int k = 0;
            double on = 0, off = 0;
            // For 60:0.5:1.5, key 60 sounds from 0.5 s to 1.5 s at velocity 100; the key must fit
            // a 7-bit MIDI data byte.
            if (std::sscanf(next().c_str(), "%d:%lf:%lf", &k, &on, &off) != 3 || k < 0 || k > 127) {
                std::fprintf(stderr, "--note wants KEY:ON:OFF\n");
                return 2;
            }
            o.notes.push_back({on, 0x90, (unsigned char)k, 100});
            o.notes.push_back({off, 0x80, (unsigned char)k, 0});
        } else if (a == "--set") {
            int idx = 0;
            float v = 0;
            if (std::sscanf(next().c_str(), "%d=%f", &idx, &v) != 2) {
                std::fprintf(stderr, "--set wants INDEX=VALUE\n");
                return 2;
            }
            o.sets.emplace_back(idx, v);
        } else if (a == "--program")
            o.program = std::atoi(next().c_str());
        else if (a == "--load-chunk")
            o.loadChunk = next();
        else if (a == "--save-chunk")
            o.saveChunk = next();
        else if (a == "--params")
            o.params = true;
        else if (a == "--out") {
            o.out = next();
            o.outGiven = true;
        } else if (a == "--au") {
            // The bundle path is this option's value, which fills the plug-in slot, so a later
            // bare argument counts as unknown.
            o.plugin = next();
            o.audioUnit = true;
        } else if (a == "--editor")
            o.editor = true;
        else if (a == "--screenshot") {
            // F.png@S: at second S of the session; F.png alone: before it closes.
            std::string path = next();
            double at = -1;
            const size_t mark = path.rfind('@');
            if (mark != std::string::npos) {
                const std::string when = path.substr(mark + 1);
                char* endp = nullptr;
                const double v = std::strtod(when.c_str(), &endp);
                // The empty check matters because strtod on an empty string leaves endp on its
                // terminator and would read 0; any suffix that is not a whole number from 0 to
                // 86400 leaves the argument whole, '@' included, as the path of an end shot.
                if (!when.empty() && !*endp && v >= 0 && v <= 86400) {
                    at = v;
                    path.erase(mark);
                }
            }
            // Reached for an argument such as @3, whose path is empty once the time is cut off.
            if (path.empty()) {
                std::fprintf(stderr, "--screenshot wants FILE.png or FILE.png@SECONDS\n");
                return 2;
            }
            o.editorOptions.shots.push_back({path, at});
        }
        else if (a == "--idles") {
            const std::string v = next();
            char* endp = nullptr;
            const long n = std::strtol(v.c_str(), &endp, 10);
            // Empty, trailing text or out-of-range counts are refused; the empty check keeps
            // strtol's 0 from an empty string from counting.
            if (v.empty() || *endp || n < 0 || n > 100000) {
                std::fprintf(stderr, "--idles wants a count from 0 to 100000\n");
                return 2;
            }
            o.editorOptions.minIdles = (int)n;
        }
        else if (a == "--click") {
            int x = 0, y = 0;
            double at = -1;
            const std::string v = next();
            // n is the number of fields converted: 10,20 gives 2 and 10,20@1 gives 3.
            const int n = std::sscanf(v.c_str(), "%d,%d@%lf", &x, &y, &at);
            // The negated test also rejects a NaN time.
            if (n < 2 || x < 0 || y < 0 || (n == 3 && !(at >= 0))) {
                std::fprintf(stderr, "--click wants X,Y or X,Y@SECONDS\n");
                return 2;
            }
            auto& clicks = o.editorOptions.clicks;
            // An untimed click follows the previous click in command-line order, timed or not:
            // --click 1,1 --click 2,2@3 --click 3,3 gives 0.5, 3 and 3.2 s.
            if (n < 3)
                at = clicks.empty() ? 0.5 : clicks.back().seconds + 0.2;
            clicks.push_back({x, y, at});
        }
        else if (a == "--float")
            o.asFloat = true;
        else if (a == "--print-midi")
            o.printMidi = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "-h" || a == "--help") {
            usage(stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && o.plugin.empty())
            o.plugin = a;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    // The negated comparisons reject NaN too; bars of 0 means the seconds decide the length.
    if (o.plugin.empty() || !(o.rate > 0) || o.rate > 1e6 || o.block <= 0 || o.block > 65536 || !(o.tempo > 0) ||
        o.tempo > 1000 || !(o.seconds >= 0) || o.seconds > 86400 || o.bars < 0) {
        usage(stderr);
        return 2;
    }

    return o.audioUnit ? runAudioUnit(o) : runVstPlugin(o);
}

// Merges the MIDI and transport, fixes the length and opens the WAV file, then renders either all
// at once or block by block inside an editor session.
int play(RenderTarget& target, EditorFace* face, const Options& o, Played& played)
{
    std::string error;
    RenderPlan plan;
    plan.rate = o.rate;
    plan.block = o.block;
    // Events from --note come first, then the file's, then the phrase's; the stable sorts below
    // keep that order for events at the same second.
    plan.midi = o.notes;
    if (!o.midiFile.empty() && !readSmf(o.midiFile, plan.midi, &error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    if (o.phrase)
        builtInPhrase(plan.midi, o.tempo);
    std::stable_sort(plan.midi.begin(), plan.midi.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.seconds < b.seconds; });
    plan.transport = o.transport;
    std::stable_sort(plan.transport.begin(), plan.transport.end(),
                     [](const TransportChange& a, const TransportChange& b) { return a.seconds < b.seconds; });

    // Bars win over seconds: 8 bars at 120 BPM is 8*4*60/120 = 16 s; an editor session without
    // --seconds lasts 2 s.
    const double seconds = o.bars > 0 ? o.bars * 4 * 60.0 / o.tempo : face && !o.secondsGiven ? 2.0 : o.seconds;
    // Checked again here because a length from --bars escapes the command line's limit on
    // --seconds.
    if (seconds > 86400) {
        std::fprintf(stderr, "zox2-host: %.0f seconds is more than a day\n", seconds);
        return 1;
    }
    // E.g. 2 s at 44100 Hz is 88200 frames.
    const long long frames = (long long)std::llround(seconds * o.rate);
    // The file is made first: it takes each block as it is rendered.
    if (!face || o.outGiven) {
        // Sized for two channels, in float or 16-bit samples as asked.
        if (!WavStream::fits(frames, 2, o.asFloat)) {
            std::fprintf(stderr, "zox2-host: %.0f seconds is more than a WAV file holds (4 GB)\n", seconds);
            return 1;
        }
        // A render ended by ^C or kill leaves no temporary file behind.
        WavStream::removeUnfinishedOnSignal();
        played.wav = std::make_unique<WavStream>(o.out, 2, (int)o.rate, o.asFloat);
        if (!played.wav->opened(&error)) {
            std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
            return 1;
        }
        plan.out = played.wav.get();
    }
    // Plain run: the whole length in one call, with progress unless quiet.
    if (!face) {
        plan.total = frames;
        plan.progress = !o.quiet;
        played.renderer = std::make_unique<Renderer>(target, std::move(plan));
        if (!played.renderer->renderTo(frames, &error)) {
            std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    // The editor's session: whole blocks as the wall clock has them due, and
    // no more at once than fits before the next idle.
    played.renderer = std::make_unique<Renderer>(target, std::move(plan));
    Renderer& r = *played.renderer;
    // A copy of the editor options, with the length and quietness taken from the run as a whole.
    EditorOptions session = o.editorOptions;
    session.seconds = seconds;
    session.quiet = o.quiet;
    // runEditorSession takes clicks in list order, so they are sorted by time; the stable sort
    // keeps clicks at the same second in command-line order.
    std::stable_sort(session.clicks.begin(), session.clicks.end(),
                     [](const EditorClick& a, const EditorClick& b) { return a.seconds < b.seconds; });
    const int status = runEditorSession(*face, session, [&](double now, EditorFace::Clock::time_point nextIdle) {
        // Rounded down to whole blocks: at 1.0 s, 44100 Hz and 512-frame blocks, 44100 / 512 = 86
        // blocks, so 44032 frames are due; nextIdle bounds how long the render may take.
        const long long due = (long long)(now * o.rate) / o.block * o.block;
        if (r.renderTo(due, &error, nextIdle))
            return true;
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return false;
    });
    // A failed session returns before the final render.
    if (status != 0)
        return status;
    // The session's audio lasts the seconds asked for (longer when --idles
    // kept it open): what the last idles left undone is rendered now.
    if (!r.renderTo(std::max(frames, r.rendered()), &error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// An editor session without --out has no file, so there is nothing to commit.
int writeAudio(Played& played, const Options& o)
{
    if (!played.wav)
        return 0;
    std::string error;
    // Only a successful commit puts the file at its path; the summary line below reads the
    // renderer's length and peak.
    if (!played.wav->commit(&error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    const Renderer& r = *played.renderer;
    if (!o.quiet)
        std::printf("wrote %s (%.2f s, peak %.3f)\n", o.out.c_str(), r.renderedSeconds(), r.peak());
    return 0;
}
