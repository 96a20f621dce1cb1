// Stand-in programs for the desktop services' tests: a recorder that writes
// the arguments it got, and helpers to read them back.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A stand-in program that writes each argument it got, NUL-terminated, into $ARGS_OUT.
inline std::string makeRecorder(const std::string& dir, const std::string& answer = "", int status = 0)
{
    const std::string path = dir + "recorder.sh";
    std::ofstream out(path);
    // Written aside and renamed, so a reader never sees half of it.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ARGS_OUT.part\"\n"
        << "mv \"$ARGS_OUT.part\" \"$ARGS_OUT\"\n";
    if (!answer.empty()) {
        setenv("ANSWER", answer.c_str(), 1);
        out << "printf '%s\\n' \"$ANSWER\"\n";
    }
    out << "exit " << status << "\n";
    out.close();
    chmod(path.c_str(), 0755);
    return path;
}

// Openers run on by themselves: wait (boundedly) until one has left its mark.
inline bool waitForFile(const std::string& path)
{
    for (int i = 0; i < 400; ++i) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

inline std::vector<std::string> recordedArgs(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> args;
    std::string all = ss.str(), cur;
    for (char c : all) {
        if (c == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return args;
}

// The arguments an opener got; the file is taken away for the next call.
inline std::vector<std::string> openerArgs(const std::string& file)
{
    if (!waitForFile(file))
        return {};
    std::vector<std::string> args = recordedArgs(file);
    std::remove(file.c_str());
    return args;
}
