// A virtual X server for tests that need real windows: Xvfb, started on a
// display it picks itself (-displayfd), with DISPLAY pointing at it while the
// object lives. The server goes with the object, and also with the test
// process when that dies. Without Xvfb, running() is false: tests skip.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualX {
public:
    explicit VirtualX(const std::string& screen = "640x480x24");
    ~VirtualX();
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;

    bool running() const { return !name.empty(); }
    const std::string& display() const { return name; }

    std::string name;  // ":N" once running
    pid_t pid = 0;

private:
    std::string previous;
    bool hadPrevious = false;
};

// Whether Xvfb is on the PATH; tests skip without it.
bool haveXvfb();
