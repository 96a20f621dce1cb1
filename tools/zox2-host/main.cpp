// zox2-host: a small command-line VST 2.4 host. Loads any instrument, feeds it
// MIDI and transport, renders to a WAV file, prints parameters, and saves or
// restores the plug-in's chunk; or shows the plug-in's editor (--editor).
#include "editorsession.h"

#include "../../platform/vst2/host/vsthost.h"
#include "../hostlib/smfreader.h"
#include "../hostlib/wavwriter.h"
#include "fileio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: zox2-host PLUGIN.so [options]\n"
                 "  --rate HZ          sample rate (44100)\n"
                 "  --block N          block size (512)\n"
                 "  --seconds S        render S seconds (4)\n"
                 "  --bars N           render N bars of 4/4 at the tempo instead\n"
                 "  --tempo BPM        host tempo (120)\n"
                 "  --stopped          report the transport as stopped\n"
                 "  --tempo-at S:BPM   change the host tempo at second S\n"
                 "  --ppq-jump S:PPQ   relocate the transport to quarter note PPQ at second S\n"
                 "  --stop-at S        stop the transport at second S\n"
                 "  --start-at S       start the transport at second S\n"
                 "  --no-time          answer no time information\n"
                 "  --midi FILE.mid    send the notes of a Standard MIDI File\n"
                 "  --phrase           send a short built-in phrase\n"
                 "  --note K:ON:OFF    hold key K from second ON to second OFF (velocity 100)\n"
                 "  --set I=V          set parameter I to V before rendering\n"
                 "  --program N        select program N\n"
                 "  --load-chunk FILE  restore the plug-in chunk from FILE\n"
                 "  --save-chunk FILE  write the plug-in chunk to FILE after rendering\n"
                 "  --params           print parameters with names, displays and labels\n"
                 "  --out FILE.wav     write the rendered audio (zox2-out.wav)\n"
                 "  --float            write 32-bit float samples instead of 16-bit\n"
                 "  --print-midi       print the MIDI the plug-in sends\n"
                 "  --quiet            no progress\n"
                 "Editor mode (needs an X display):\n"
                 "  --editor           open the plug-in's editor in a window for --seconds (2), idled\n"
                 "                     every 25 ms; renders audio afterwards only when --out is given\n"
                 "  --idles N          idle at least N times, however long that takes\n"
                 "  --click X,Y[@S]    click at window point X,Y at second S (default: 0.5 s, then\n"
                 "                     every 0.2 s)\n"
                 "  --screenshot F.png save the window as PNG before closing it\n");
}

// A transport change the host makes at the first block starting at or after
// its time.
struct TransportChange {
    enum Kind { kTempo, kPpq, kStop, kStart } kind;
    double seconds;
    double value;
};

struct Options {
    std::string plugin;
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

// A saved chunk: a regular file of a chunk's size at most, never waited on.
bool readFile(const std::string& path, std::vector<unsigned char>& data)
{
    std::string bytes;
    if (!readWholeFile(path.c_str(), 64u << 20, bytes))
        return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

void builtInPhrase(std::vector<TimedMidi>& out, double tempo)
{
    // A one-bar line of sixteenths: root, octave, fifth, with a slid pair.
    static const int keys[16] = {36, 36, 48, 36, 43, 36, 46, 48, 36, 36, 48, 39, 41, 36, 43, 46};
    static const int vel[16] = {100, 80, 127, 80, 100, 80, 127, 80, 100, 80, 127, 80, 100, 80, 127, 80};
    const double step = 60.0 / tempo / 4.0;
    for (int bar = 0; bar < 64; ++bar)
        for (int i = 0; i < 16; ++i) {
            const double t = (bar * 16 + i) * step;
            out.push_back({t, 0x90, (unsigned char)keys[i], (unsigned char)vel[i]});
            out.push_back({t + step * 0.5, 0x80, (unsigned char)keys[i], 0});
        }
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--rate")
            o.rate = std::atof(next().c_str());
        else if (a == "--block")
            o.block = std::atoi(next().c_str());
        else if (a == "--seconds") {
            o.seconds = std::atof(next().c_str());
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
            if (std::sscanf(next().c_str(), "%lf:%lf", &at, &v) != 2 || !(at >= 0) || !std::isfinite(v) ||
                (a == "--tempo-at" && !(v > 0))) {
                std::fprintf(stderr, "%s wants SECONDS:VALUE\n", a.c_str());
                return 2;
            }
            o.transport.push_back({a == "--tempo-at" ? TransportChange::kTempo : TransportChange::kPpq, at, v});
        } else if (a == "--stop-at" || a == "--start-at") {
            const double at = std::atof(next().c_str());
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
        } else if (a == "--editor")
            o.editor = true;
        else if (a == "--screenshot")
            o.editorOptions.screenshot = next();
        else if (a == "--idles") {
            const std::string v = next();
            char* endp = nullptr;
            const long n = std::strtol(v.c_str(), &endp, 10);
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
            const int n = std::sscanf(v.c_str(), "%d,%d@%lf", &x, &y, &at);
            if (n < 2 || x < 0 || y < 0 || (n == 3 && !(at >= 0))) {
                std::fprintf(stderr, "--click wants X,Y or X,Y@SECONDS\n");
                return 2;
            }
            auto& clicks = o.editorOptions.clicks;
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
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && o.plugin.empty())
            o.plugin = a;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (o.plugin.empty() || o.rate <= 0 || !std::isfinite(o.rate) || o.block <= 0 || o.tempo <= 0) {
        usage();
        return 2;
    }

    std::string error;
    auto host = VstPluginHost::load(o.plugin, &error);
    if (!host) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    AEffect* fx = host->effect();
    host->tempo = o.tempo;
    host->playing = !o.stopped;
    host->provideTimeInfo = !o.noTime;
    host->open();
    host->setSampleRate((float)o.rate);
    host->setBlockSize(o.block);

    if (!o.loadChunk.empty()) {
        std::vector<unsigned char> data;
        if (!readFile(o.loadChunk, data)) {
            std::fprintf(stderr, "zox2-host: cannot read %s\n", o.loadChunk.c_str());
            return 1;
        }
        host->setChunk(data);
    }
    if (o.program >= 0)
        host->dispatch(effSetProgram, 0, o.program);
    for (auto& s : o.sets)
        host->setParameter(s.first, s.second);

    if (o.params) {
        std::printf("%s by %s: %d programs, %d parameters, %d inputs, %d outputs\n", host->effectName().c_str(),
                    host->vendorString().c_str(), fx->numPrograms, fx->numParams, fx->numInputs, fx->numOutputs);
        for (int i = 0; i < fx->numParams; ++i)
            std::printf("%3d  %-18s %-10s %s\n", i, host->parameterName(i).c_str(), host->parameterDisplay(i).c_str(),
                        host->parameterLabel(i).c_str());
    }

    // Like a host, the plug-in is switched on before its editor opens, so
    // what the editor starts (the sequencer) is still running when the
    // rendering follows.
    bool resumed = false;
    if (o.editor) {
        host->resume();
        resumed = true;
        o.editorOptions.seconds = o.secondsGiven ? o.seconds : 2;
        o.editorOptions.quiet = o.quiet;
        std::stable_sort(o.editorOptions.clicks.begin(), o.editorOptions.clicks.end(),
                         [](const EditorClick& a, const EditorClick& b) { return a.seconds < b.seconds; });
        const int status = runEditorSession(*host, o.editorOptions);
        if (status != 0 || !o.outGiven)
            return status;
    }

    std::vector<TimedMidi> midi = o.notes;
    if (!o.midiFile.empty() && !readSmf(o.midiFile, midi, &error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    if (o.phrase)
        builtInPhrase(midi, o.tempo);
    std::stable_sort(midi.begin(), midi.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.seconds < b.seconds; });

    const double seconds = o.bars > 0 ? o.bars * 4 * 60.0 / o.tempo : o.seconds;
    const long long total = (long long)std::llround(seconds * o.rate);
    const int outs = std::max(1, fx->numOutputs);
    std::vector<std::vector<float>> buffers(outs, std::vector<float>(o.block));
    std::vector<float*> ptrs(outs);
    for (int c = 0; c < outs; ++c)
        ptrs[c] = buffers[c].data();
    std::vector<float> interleaved;
    interleaved.reserve((size_t)total * 2);

    std::stable_sort(o.transport.begin(), o.transport.end(),
                     [](const TransportChange& a, const TransportChange& b) { return a.seconds < b.seconds; });
    size_t nextChange = 0;

    std::vector<long long> sentAt;
    if (!resumed)
        host->resume();
    size_t next = 0;
    long long done = 0;
    int lastPercent = -1;
    while (done < total) {
        const int frames = (int)std::min<long long>(o.block, total - done);
        while (nextChange < o.transport.size() &&
               (long long)std::llround(o.transport[nextChange].seconds * o.rate) <= done) {
            const TransportChange& c = o.transport[nextChange++];
            switch (c.kind) {
            case TransportChange::kTempo:
                host->tempo = c.value;
                break;
            case TransportChange::kPpq:
                // The host derives its quarter-note position from the sample
                // position at the current tempo.
                host->samplePosition = (long long)std::llround(c.value * 60.0 / host->tempo * o.rate);
                break;
            case TransportChange::kStop:
                host->playing = false;
                break;
            case TransportChange::kStart:
                host->playing = true;
                break;
            }
        }
        while (next < midi.size()) {
            const long long at = (long long)std::llround(midi[next].seconds * o.rate);
            if (at >= done + frames)
                break;
            host->addMidi((VstInt32)std::max(0LL, at - done), midi[next].status, midi[next].data1, midi[next].data2);
            ++next;
        }
        for (auto& b : buffers)
            std::fill(b.begin(), b.end(), 0.f);
        const size_t sentBefore = host->eventsFromPlugin.size();
        sentAt.resize(sentBefore, -1);
        host->process(ptrs.data(), frames);
        // Rendered positions: a transport jump moves the host's sample position.
        for (size_t k = sentBefore; k < host->eventsFromPlugin.size(); ++k)
            sentAt.push_back(done + host->eventsFromPlugin[k].deltaFrames);
        for (int i = 0; i < frames; ++i) {
            interleaved.push_back(buffers[0][i]);
            interleaved.push_back(buffers[outs > 1 ? 1 : 0][i]);
        }
        done += frames;
        const int percent = (int)(done * 100 / total);
        if (!o.quiet && total > o.rate * 10 && percent / 10 != lastPercent / 10) {
            std::fprintf(stderr, "\rrendering %3d%%", percent);
            lastPercent = percent;
        }
    }
    if (!o.quiet && lastPercent >= 0)
        std::fprintf(stderr, "\n");
    host->suspend();

    if (o.printMidi)
        for (size_t k = 0; k < host->eventsFromPlugin.size(); ++k) {
            const auto& e = host->eventsFromPlugin[k];
            const long long at = k < sentAt.size() && sentAt[k] >= 0 ? sentAt[k] : e.blockStart + e.deltaFrames;
            std::printf("midi %lld %02X %d %d\n", at, e.data[0], e.data[1], e.data[2]);
        }

    if (!o.saveChunk.empty()) {
        auto data = host->getChunk();
        if (!saveWholeFile(o.saveChunk.c_str(), data.data(), data.size())) {
            std::fprintf(stderr, "zox2-host: cannot write %s\n", o.saveChunk.c_str());
            return 1;
        }
    }
    if (!writeWav(o.out, interleaved, 2, (int)o.rate, o.asFloat, &error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }
    float peak = 0;
    for (float s : interleaved)
        peak = std::max(peak, std::fabs(s));
    if (!o.quiet)
        std::printf("wrote %s (%.2f s, peak %.3f)\n", o.out.c_str(), seconds, peak);
    return 0;
}
