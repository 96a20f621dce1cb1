// A virtual X server of a test's own: Xvfb picks a free display (-displayfd)
// and DISPLAY points at it while the object lives. Without Xvfb on the
// machine, running() is false and the test should skip.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualX {
public:
    explicit VirtualX(const std::string& screen = "1024x768x24");
    ~VirtualX();
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;

    bool running() const { return !name.empty(); }
    const std::string& display() const { return name; }

    static bool available();  // Xvfb is on the PATH

private:
    std::string name;
    std::string previous;
    bool hadPrevious = false;
    pid_t pid = 0;
};
