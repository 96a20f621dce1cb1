// What an open editor that nobody touches costs: the plug-in loaded through
// the VST ABI, its editor in a window on a virtual X server of our own, idled
// every 20 ms as a host does. The same idle loop with the editor closed is
// the baseline; the difference is the editor's share of a core, in this
// process and in the X server. With --running the sequencer plays (audio is
// rendered in real time on a thread of its own, as a host's audio thread
// does) and the run key is pressed through XTest.
//
//   zox2_editor_idle [--seconds S] [--running]
#include "../../platform/vst2/host/vsthost.h"
#include "virtualx.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Time another process has run, all its threads together.
double otherProcessSeconds(pid_t pid)
{
    double total = 0;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) {
            total += ns * 1e-9;
            continue;
        }
        // Without schedstat: user and system time in clock ticks.
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string f;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14)
                utime = std::strtoull(f.c_str(), nullptr, 10);
            if (i == 15)
                stime = std::strtoull(f.c_str(), nullptr, 10);
        }
        total += double(utime + stime) / sysconf(_SC_CLK_TCK);
    }
    return total;
}

struct Cost {
    double host = 0, server = 0;  // percent of one core
};

class Bench {
public:
    Bench(VstPluginHost& h, Display* d, Window w, pid_t x) : host(h), dpy(d), window(w), xPid(x) {}

    void idleFor(double seconds)
    {
        const auto end = Clock::now() + std::chrono::microseconds((long long)(seconds * 1e6));
        auto next = Clock::now();
        while (Clock::now() < end) {
            host.dispatch(effEditIdle);
            XSync(dpy, False);
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
    }
    Cost measure(double seconds)
    {
        const double h0 = processSeconds(), x0 = otherProcessSeconds(xPid);
        const auto t0 = Clock::now();
        idleFor(seconds);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        return {100 * (processSeconds() - h0) / wall, 100 * (otherProcessSeconds(xPid) - x0) / wall};
    }
    void click(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
    }

private:
    VstPluginHost& host;
    Display* dpy;
    Window window;
    pid_t xPid;
};

// The centre of a skin element, from the skin file's line for it.
bool elementCentre(const fs::path& skin, const std::string& token, int& x, int& y)
{
    std::ifstream in(skin);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, token.size() + 1, token + " ") != 0)
            continue;
        const size_t quote = line.rfind('"');
        int l, t, w, h;
        if (quote != std::string::npos && std::sscanf(line.c_str() + quote + 1, " , %d , %d , %d , %d", &l, &t, &w, &h) == 4) {
            x = l + w / 2;
            y = t + h / 2;
            return true;
        }
    }
    return false;
}

void report(const char* what, const Cost& c)
{
    std::printf("%-44s host %6.3f %%   X server %6.3f %%\n", what, c.host, c.server);
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    bool running = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--running"))
            running = true;
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--running]\n", argv[0]);
            return 2;
        }
    }
    if (!(seconds > 0))
        seconds = 10;

    // A data folder of our own with the default skin and the shipped Gui.ini.
    char folderTemplate[] = "/tmp/zox2-idle-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path data = folderTemplate, skin = fs::path(ZOX2_BINARY_DIR) / "skin";
    std::error_code ec;
    fs::copy_file(skin / "BeautifulScreen2.skn", data / "BeautifulScreen2.skn", ec);
    fs::copy(skin / "BeautifulScreen2", data / "BeautifulScreen2", fs::copy_options::recursive, ec);
    fs::copy(skin / "Resources", data / "Resources", fs::copy_options::recursive, ec);
    fs::copy_file(fs::path(ZOX2_SOURCE_DIR) / "data" / "Gui.ini", data / "Gui.ini", ec);
    if (ec) {
        std::fprintf(stderr, "cannot install the default skin from %s (build it first)\n", skin.c_str());
        fs::remove_all(data);
        return 1;
    }
    setenv("ZOX2_DATA_FOLDER", data.c_str(), 1);

    int status = 1;
    {
        VirtualX x("1024x768x24");
        if (!x.running()) {
            std::fprintf(stderr, "no Xvfb\n");
            fs::remove_all(data);
            return 1;
        }
        std::string error;
        auto host = VstPluginHost::load(ZOX2_SO_PATH, &error);
        Display* dpy = host ? XOpenDisplay(x.display().c_str()) : nullptr;
        ERect* r = nullptr;
        if (!host || !dpy || host->dispatch(effEditGetRect, 0, 0, &r) == 0 || !r) {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        } else {
            host->open();
            host->setSampleRate(44100.f);
            host->setBlockSize(512);
            host->resume();
            const int width = r->right - r->left, height = r->bottom - r->top;
            Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0, 0, 0);
            XMapWindow(dpy, window);
            XSync(dpy, False);

            // The audio thread, when the sequencer is to play.
            std::atomic<bool> stop{false};
            std::atomic<float> peak{0.f};  // shows that the sequencer played
            std::thread audio;
            if (running)
                audio = std::thread([&] {
                    std::vector<float> left(512), right(512);
                    float* outs[2] = {left.data(), right.data()};
                    auto next = Clock::now();
                    while (!stop) {
                        host->process(outs, 512);
                        for (float v : left)
                            if (std::fabs(v) > peak)
                                peak = std::fabs(v);
                        next += std::chrono::microseconds(512 * 1000000LL / 44100);
                        std::this_thread::sleep_until(next);
                    }
                });

            Bench bench(*host, dpy, window, x.pid);
            std::printf("idle every 20 ms, default skin, %s, %.0f s a figure\n",
                        running ? "sequencer running" : "sequencer stopped", seconds);
            Cost closed, open;
            if (!running) {
                bench.idleFor(1);
                closed = bench.measure(seconds);
            }
            host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
            bench.idleFor(2);  // the light show and the keys' fades
            int runX = 0, runY = 0;
            if (running) {
                if (!elementCentre(data / "BeautifulScreen2.skn", "ILLUBUTTON15", runX, runY))
                    std::fprintf(stderr, "the skin has no run key\n");
                bench.click(runX, runY);
                bench.idleFor(1);
            }
            peak = 0.f;
            open = bench.measure(seconds);
            host->dispatch(effEditClose);
            if (running) {
                bench.idleFor(1);
                closed = bench.measure(seconds);
            }
            stop = true;
            if (audio.joinable())
                audio.join();
            report("editor closed (baseline)", closed);
            report("editor open, untouched", open);
            report("the editor's cost", {open.host - closed.host, open.server - closed.server});
            if (running)
                std::printf("output peak while measured: %.3f (silence would mean the sequencer did not play)\n",
                            (double)peak.load());
            XDestroyWindow(dpy, window);
            status = 0;
        }
        if (dpy)
            XCloseDisplay(dpy);
    }
    fs::remove_all(data);
    return status;
}
