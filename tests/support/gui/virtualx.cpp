/*
 * Starts Xvfb in a forked child that names its free display by writing the number down a pipe
 * (-displayfd), and points DISPLAY at it. The destructor puts DISPLAY back as it was and ends and
 * reaps the server.
 */
#include "virtualx.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool haveXvfb()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // "<=" so the entry after the last colon is checked too.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/Xvfb").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

VirtualX::VirtualX(const std::string& screen)
{
    if (!haveXvfb())
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The pipe's write end is inherited through exec, so Xvfb can write to it by this number.
    const std::string fd = std::to_string(fds[1]);
    // Taken before the fork, so the child can tell whether its parent has already gone.
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // The server goes with the test, also when the test dies; it writes
        // nothing into the test's output.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no signal, so the child leaves rather
        // than run on orphaned.
        if (getppid() != parent)
            _exit(1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", (char*)nullptr);
        _exit(127);
    }
    // A failed fork leaves pid 0, so nothing is read and the destructor kills nothing.
    if (pid < 0)
        pid = 0;
    // With the parent's write end closed, read() returns 0 once Xvfb exits without writing.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each byte may take up to 10 s; a timeout, error or end of input stops the number there.
    while (pid && poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // No number: running() stays false, but pid is still set, so the destructor still ends the
    // child.
    if (number.empty())
        return;
    name = ":" + number;
    if (const char* d = std::getenv("DISPLAY")) {
        previous = d;
        hadPrevious = true;
    }
    setenv("DISPLAY", name.c_str(), 1);
}

VirtualX::~VirtualX()
{
    if (!name.empty()) {
        if (hadPrevious)
            setenv("DISPLAY", previous.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    if (pid) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
