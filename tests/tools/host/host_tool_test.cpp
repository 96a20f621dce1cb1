// The command-line host, run as a program: it loads our plug-in and another
// maker's, renders to WAV, and prints parameters.
#include "testsupport.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the 16-bit stereo files the host writes; left channel as floats.
std::vector<float> readLeft(const std::string& path, int* rate)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (b.size() < 44)
        return out;
    *rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
    for (size_t i = 44; i + 3 < b.size(); i += 4)
        out.push_back((int16_t)(b[i] | b[i + 1] << 8) / 32768.f);
    return out;
}

TEST(HostTool, RendersAnotherMakersInstrument)
{
    TempDataFolder data;
    const std::string wav = data.file("sine.wav");
    CommandRun r = runHost(std::string(TESTSYNTH_PATH) + " --rate 48000 --block 300 --seconds 1 --note 69:0:2 --quiet --out " + wav);
    ASSERT_EQ(r.status, 0) << r.output;
    int rate = 0;
    auto left = readLeft(wav, &rate);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(left.size(), 48000u);
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i)
        crossings += left[i - 1] <= 0 && left[i] > 0;
    EXPECT_NEAR(crossings, 440, 2);
}

TEST(HostTool, PrintsOurParameters)
{
    TempDataFolder data;
    CommandRun r = runHost(std::string(ZOX2_SO_PATH) + " --params --seconds 0.1 --quiet --out " + data.file("p.wav"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ZOX2 by Kelvarin: 16 programs, 13 parameters, 0 inputs, 2 outputs"), std::string::npos)
        << r.output;
    for (const char* line : {"Cutoff", "Distortion Type", "Highpass Filter", "Sawtooth", "N/A"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line;
}

// --params prints the table and stops: nothing is rendered, and the default
// output file where the host runs stays as it was, for either kind of plug-in.
TEST(HostTool, PrintingParametersWritesNothing)
{
    const struct {
        const char* plugin;
        const char* heading;
    } cases[] = {
        {ZOX2_SO_PATH, "ZOX2 by Kelvarin"},
        {"--au " ZOX2AU_SO_PATH, "Audio Unit aumu Zox2 KvRn, 13 parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        TempDataFolder data;
        data.write("zox2-out.wav", "mine");
        const CommandRun r = runCommand("cd '" + data.path() + "' && " + ZOX2_HOST_COMMAND + " " + c.plugin +
                                        " --params 2>&1");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.heading), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Cutoff"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("wrote"), std::string::npos) << r.output;
        EXPECT_TRUE(data.read("zox2-out.wav") == "mine") << "the host wrote zox2-out.wav";
    }
}

TEST(HostTool, RefusesWhatIsNotAPlugin)
{
    TempDataFolder data;
    data.write("junk.so", "not a library");
    CommandRun r = runHost(data.file("junk.so") + " --quiet");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot load"), std::string::npos) << r.output;
    EXPECT_NE(runHost("--bogus").status, 0);
}

// Audio and chunk files go to folders that exist; a missing one is an error
// and nothing is made.
TEST(HostTool, AMissingOutputFolderIsAnError)
{
    TempDataFolder data;
    for (const char* option : {"--out", "--save-chunk"}) {
        SCOPED_TRACE(option);
        const std::string extra = std::string(option) == "--out" ? "" : " --out " + data.file("ok.wav");
        CommandRun r = runHost(std::string(ZOX2_SO_PATH) + " --seconds 0.1 --quiet" + extra + " " + option + " " +
                               data.file("missing/file"));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
        EXPECT_FALSE(data.exists("missing"));
    }
}

// The 32-bit deliverable's Audio Unit, loaded by the host through its
// ZOX2AUEntry: its first pattern sounds as the module's VST entry plays it.
TEST(HostTool, PlaysTheAudioUnitAsTheVstEntryPlaysIt)
{
    TempDataFolder data;
    installWavetableFiles(data);
    std::filesystem::copy_file(std::string(ZOX2_SOURCE_DIR) + "/data/DefaultPatternBank.pat",
                               data.file("DefaultPatternBank.pat"));
    const std::string common = " --bars 1 --tempo 131 --note 0:0:2 --set 1=0.35 --float --quiet --out ";
    CommandRun au = runHost(std::string("--au ") + ZOX2AU_SO_PATH + common + data.file("au.wav"));
    ASSERT_EQ(au.status, 0) << au.output;
    CommandRun vst = runHost(std::string(ZOX2AU_SO_PATH) + common + data.file("vst.wav"));
    ASSERT_EQ(vst.status, 0) << vst.output;
    const std::string played = data.read("au.wav");
    EXPECT_EQ(played.size(), 44u + 4u * 2u * (size_t)std::llround(4 * 60.0 / 131 * 44100));
    EXPECT_TRUE(played == data.read("vst.wav"));
    float peak = 0.f;
    for (size_t i = 44; i + 4 <= played.size(); i += 4) {
        float v;
        std::memcpy(&v, played.data() + i, 4);
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.05f);
}

// What an Audio Unit cannot follow is refused before anything is loaded, and
// a library without the entry says so.
TEST(HostTool, TheAudioUnitRefusesWhatItCannotFollow)
{
    TempDataFolder data;
    const std::string au = std::string("--au ") + ZOX2AU_SO_PATH + " --quiet --out " + data.file("x.wav") + " ";
    for (const char* option : {"--stopped", "--ppq-jump 1:4", "--stop-at 1", "--start-at 1", "--program 2",
                               "--load-chunk x", "--save-chunk y", "--print-midi"}) {
        SCOPED_TRACE(option);
        const CommandRun r = runHost(au + option);
        EXPECT_NE(r.status, 0);
        const std::string name = std::string(option).substr(0, std::string(option).find(' '));
        EXPECT_NE(r.output.find(name + " does not apply to an Audio Unit"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(data.exists("x.wav"));
    const CommandRun wrong = runHost(std::string("--au ") + ZOX2_SO_PATH + " --quiet --out " + data.file("x.wav"));
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.output.find("exports no ZOX2AUEntry"), std::string::npos) << wrong.output;
}

// The host writes each block to the file as it renders it: a long render
// takes no more memory than a short one. Python runs the host, measures its
// largest resident size and reads the files it wrote; sox writes each again
// byte for byte.
TEST(HostTool, WritesTheWavAsItPlays)
{
    TempDataFolder data;
    const char* script =
        "import resource, subprocess, sys, wave\n"
        "host = sys.argv[1:]\n"
        "def run(seconds, out):\n"
        "    subprocess.run(host + ['--seconds', str(seconds), '--out', out], check=True)\n"
        "    with wave.open(out) as w:\n"
        "        assert (w.getnframes(), w.getnchannels(), w.getsampwidth()) == (seconds * 44100, 2, 2), out\n"
        "    subprocess.run(['sox', out, 'again.wav'], check=True)\n"
        "    assert open(out, 'rb').read() == open('again.wav', 'rb').read(), out\n"
        "    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss\n"
        "short = run(10, 'short.wav')\n"
        "print(run(200, 'long.wav') - short)\n";
    std::string command = "cd '" + data.path() + "' && python3 -c \"" + script + "\"";
    for (const std::string& a : hostArguments({TESTSYNTH_PATH, "--note", "69:0:200", "--quiet"}))
        command += " '" + a + "'";
    const CommandRun r = runCommand(command + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    // 200 s kept in memory would be 70 MB more.
    EXPECT_LT(std::atol(r.output.c_str()), 16 * 1024) << "kB more for 190 s more";
}

// What an earlier render left at the target: a failed or interrupted one
// keeps it as it was, and leaves nothing beside it.
const char kEarlierWav[] = "an earlier render";

void expectTheEarlierWavAlone(const TempDataFolder& data)
{
    EXPECT_EQ(folderEntries(data.path()), std::vector<std::string>{"x.wav"});
    EXPECT_TRUE(data.read("x.wav") == kEarlierWav) << "the earlier file changed";
}

// A file that cannot take the audio, or more audio than a WAV file holds,
// fails the run with a message and leaves nothing behind.
TEST(HostTool, AWavThatCannotBeWrittenIsReported)
{
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--seconds 2", "write failed: "},
        {"--seconds 50000 --float", "50000 seconds is more than a WAV file holds (4 GB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        TempDataFolder data;
        data.write("x.wav", kEarlierWav);
        CommandRun r;
        {
            FileSizeLimit limit(64 * 1024);
            // A host that renders all before it finds out would take hours.
            r = runCommand(std::string("timeout 60 ") + ZOX2_HOST_COMMAND + " " + TESTSYNTH_PATH +
                           " --note 69:0:2 --quiet " + c.options + " --out " + data.file("x.wav") + " 2>&1");
        }
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        expectTheEarlierWavAlone(data);
    }
}

// Whether the folder holds a temporary file of x.wav with audio in it.
bool renderWritesInto(const TempDataFolder& data)
{
    for (const std::string& name : folderEntries(data.path())) {
        std::error_code error;
        if (name.rfind("x.wav.tmp", 0) == 0 && std::filesystem::file_size(data.file(name), error) > 44 && !error)
            return true;
    }
    return false;
}

// ^C or kill during a render: the host ends of the signal, as its status
// tells, and leaves no temporary file; the earlier file stays as it was.
TEST(HostTool, ARenderEndedByASignalLeavesTheEarlierFile)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDataFolder data;
        data.write("x.wav", kEarlierWav);
        // A day of audio (2.8 GB), far longer than the test waits for it.
        const std::vector<std::string> argv = hostArguments({TESTSYNTH_PATH, "--rate", "8000", "--seconds", "86400",
                                                             "--note", "69:0:86400", "--quiet", "--out",
                                                             data.file("x.wav")});
        const pid_t pid = startProgram(argv);
        ASSERT_GE(pid, 0);
        int status = 0;
        bool ended = false;
        auto ends = [&] { return ended || (ended = waitpid(pid, &status, WNOHANG) == pid); };
        auto within = [](int seconds, const std::function<bool()>& done) {
            for (int i = 0; i < seconds * 50; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(20)))
                if (done())
                    return true;
            return false;
        };
        const bool writing = within(60, [&] { return ends() || renderWritesInto(data); }) && !ended;
        kill(pid, writing ? sig : SIGKILL);
        if (!within(60, ends)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the host went on a minute after the signal";
        }
        ASSERT_TRUE(writing) << "the render wrote nothing within a minute; status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        expectTheEarlierWavAlone(data);
    }
}

// The usage asked for goes to standard output, and the host ends well; after
// a wrong command line it goes to standard error with the complaint, and the
// status says so.
TEST(HostTool, WritesItsUsageWhereItWasAskedFor)
{
    const struct {
        const char* arguments;
        bool asked;
    } cases[] = {{"--help", true}, {"-h", true}, {"--bogus", false}, {"", false}, {"--rate 0 x.so", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string host = std::string(ZOX2_HOST_COMMAND) + " " + c.arguments;
        const CommandRun out = runCommand(host + " 2>/dev/null");
        const CommandRun err = runCommand(host + " 2>&1 >/dev/null");
        EXPECT_EQ(out.status == 0, c.asked) << out.status;
        EXPECT_EQ(out.output.find("usage: zox2-host") != std::string::npos, c.asked) << out.output;
        EXPECT_EQ(err.output.find("usage: zox2-host") != std::string::npos, !c.asked) << err.output;
    }
}

}  // namespace
