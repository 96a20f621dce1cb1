#include "imagetest.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

uint32_t picture(int x, int y) {
    const uint32_t r = 40 * (x / 8) + 16;
    const uint32_t g = 48 * y + 8;
    const uint32_t b = (7 * x + y) % 11 == 0 ? 248 : 32 * (x % 4);
    return (r << 16) | (g << 8) | b;
}

Image_t pictureImage() {
    Image_t img(kPictureW, kPictureH);
    for (int y = 0; y < kPictureH; y++)
        for (int x = 0; x < kPictureW; x++) img.getData()[y * kPictureW + x] = picture(x, y);
    return img;
}

bool runTool(const std::vector<std::string>& argv, const std::string& stdoutPath) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = stdoutPath.empty() ? open("/dev/null", O_WRONLY)
                                           : open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, 1);
        if (null >= 0) dup2(null, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool toolPresent(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

bool pillowPresent() {
    static const bool present = toolPresent("/usr/bin/python3") && runTool({"/usr/bin/python3", "-c", "import PIL"});
    return present;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool readPPM(const std::string& path, Image_t& out) {
    const std::vector<uint8_t> b = readFile(path);
    size_t p = 0;
    // Header fields separated by white space; comments are not expected.
    auto field = [&]() {
        while (p < b.size() && isspace(b[p])) p++;
        std::string s;
        while (p < b.size() && !isspace(b[p])) s += char(b[p++]);
        return s;
    };
    if (field() != "P6") return false;
    const int w = std::atoi(field().c_str()), h = std::atoi(field().c_str());
    if (field() != "255" || w <= 0 || h <= 0) return false;
    p++;
    if (b.size() - p < size_t(w) * h * 3) return false;
    Image_t img(w, h);
    for (int i = 0; i < w * h; i++, p += 3) img.getData()[i] = (b[p] << 16) | (b[p + 1] << 8) | b[p + 2];
    out = std::move(img);
    return true;
}
