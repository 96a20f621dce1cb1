/* Runs a command so that no 32-bit x86 program runs below it unless started
 * through qemu-i386. An i386 program started directly can run two ways:
 * natively, on a kernel with IA-32 emulation, or handed by a binfmt_misc
 * entry to an interpreter (qemu-user-binfmt registers qemu-i386 so). The
 * command runs in a user and mount namespace of its own with a binfmt_misc
 * instance of its own, which starts empty (kernels from 6.7 give a user
 * namespace its own instance once one is mounted in it, wherever that is),
 * and under a seccomp filter that kills a process at its first i386 system
 * call. Nothing outside the command's own processes is written: the
 * machine's binfmt entries stay as they are, also for everyone else's
 * programs, and a killed guard leaves nothing to restore.
 *
 * Every process the command starts ends with it: a keeper process, the
 * subreaper of the command's whole tree, runs the command and, when the
 * command ends or the guard dies (even by kill -9), ends what is left of the
 * tree: each process gets SIGTERM first (an X server then removes its lock
 * file), also one that reaches the keeper late, and SIGKILL after a grace
 * time of its own; it keeps out of the command's process group,
 * so that it outlives a kill of that group too. Signals sent to the guard
 * reach the command; the command's status is the guard's.
 *
 * Where the kernel offers no such namespace or no seccomp filter, the command
 * runs anyway after one line saying why it is unguarded, with
 * NOI386_UNGUARDED holding the reason. The filter alone is no guard: the
 * interpreter a binfmt entry starts is a 64-bit program it lets through, and
 * an entry may be registered at any time during the run.
 *
 * No PID namespace: the X servers the tests start tell live lock files from
 * stale ones by process ids, which must mean what they mean outside. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define BINFMT "/proc/sys/fs/binfmt_misc"

/* How long the rest of the command's tree has after SIGTERM. */
#define GRACE_MS 3000

/* The mount calls that need no mount point (kernels from 5.2); numbered
 * alike on every architecture. */
#ifndef SYS_fsopen
#define SYS_fsopen 430
#define SYS_fsconfig 431
#define SYS_fsmount 432
#endif
enum {
    OPEN_CLOEXEC = 1,       /* FSOPEN_CLOEXEC, FSMOUNT_CLOEXEC */
    CONFIG_CMD_CREATE = 6,  /* FSCONFIG_CMD_CREATE */
    ATTR_NOSUID = 0x2,
    ATTR_NODEV = 0x4,
    ATTR_NOEXEC = 0x8,
};

/* What the child tells the parent on the status pipe: it has its namespace
 * and waits for its id maps, the guard cannot be had (and why), or the
 * command cannot be started. Success is the pipe closing on exec. */
enum { UNSHARED = 'U', NO_GUARD = 'N', NO_EXEC = 'X' };

static int deny_i386_syscalls(void)
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_I386, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog, 0, 0);
}

static int write_file(const char *path, const char *text)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n = write(fd, text, strlen(text));
    int saved = errno;
    close(fd);
    errno = saved;
    return n == (ssize_t)strlen(text) ? 0 : -1;
}

static void send_message(int fd, char kind, const char *format, ...)
{
    char text[512];
    text[0] = kind;
    va_list args;
    va_start(args, format);
    vsnprintf(text + 1, sizeof text - 1, format, args);
    va_end(args);
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

/* A fresh instance holds its two control files and nothing else; dir is the
 * folder of one, which this takes over. */
static int is_fresh_instance(DIR *dir)
{
    if (!dir)
        return 0;
    int controls = 0, others = 0;
    struct dirent *e;
    while ((e = readdir(dir)))
        if (!strcmp(e->d_name, "register") || !strcmp(e->d_name, "status"))
            ++controls;
        else if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            ++others;
    closedir(dir);
    return controls == 2 && others == 0;
}

/* Creates the namespace's binfmt_misc instance without a mount point, where
 * there is no BINFMT folder to mount it on: a mount of its own, never
 * attached, closed again; the instance stays with the user namespace.
 * Returns 0 when the instance is there and empty, or when the kernel has no
 * binfmt_misc at all; else -1 with errno set, or 1 when it is not empty. */
static int private_instance(void)
{
    int fs = (int)syscall(SYS_fsopen, "binfmt_misc", OPEN_CLOEXEC);
    if (fs < 0)
        return errno == ENODEV ? 0 : -1;
    int mnt = -1;
    if (syscall(SYS_fsconfig, fs, CONFIG_CMD_CREATE, NULL, NULL, 0) == 0)
        mnt = (int)syscall(SYS_fsmount, fs, OPEN_CLOEXEC, ATTR_NOSUID | ATTR_NODEV | ATTR_NOEXEC);
    int saved = errno;
    close(fs);
    if (mnt < 0) {
        errno = saved;
        return -1;
    }
    /* The mount's descriptor only names it; its folder is read through another. */
    int root = openat(mnt, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(mnt);
    DIR *dir = root >= 0 ? fdopendir(root) : NULL;
    if (!dir && root >= 0)
        close(root);
    return is_fresh_instance(dir) ? 0 : 1;
}

/* How long ending a tree may take in all: a tree that keeps making new
 * processes, each with a grace of its own, is killed whole after this. */
#define ENDING_MS (10 * GRACE_MS)

static long ms_since(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1000 + (now.tv_nsec - start->tv_nsec) / 1000000;
}

/* The children asked to end, with when each was asked. */
struct asked {
    pid_t pid;
    struct timespec when;
};

/* Ends every process below this one that is still there: each of its
 * children is asked with SIGTERM once, when first seen, and killed when its
 * own grace time has passed since. The children of those that end become
 * its own (it is their subreaper) and are treated alike, however late they
 * come (an X server below a parent that ignores SIGTERM still removes its
 * lock file), until it has none. Only its own unreaped children are
 * signalled, so no process id can have passed to another process; an id
 * leaves the list when reaped. */
static void end_descendants(int proc)
{
    struct timespec start, pause = {0, 10 * 1000 * 1000};
    clock_gettime(CLOCK_MONOTONIC, &start);
    struct asked *asked = NULL;
    size_t nasked = 0, capacity = 0;
    const pid_t self = getpid();
    for (;;) {
        const int too_long = ms_since(&start) >= ENDING_MS;
        int dup_fd = proc >= 0 ? dup(proc) : -1;
        DIR *dir = dup_fd >= 0 ? fdopendir(dup_fd) : NULL;
        if (!dir && dup_fd >= 0)
            close(dup_fd);
        if (dir) {
            rewinddir(dir);
            struct dirent *e;
            while ((e = readdir(dir))) {
                char *end;
                const long pid = strtol(e->d_name, &end, 10);
                if (*end || pid <= 0)
                    continue;
                char path[64], stat[512];
                snprintf(path, sizeof path, "%ld/stat", pid);
                int fd = openat(proc, path, O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                ssize_t n = read(fd, stat, sizeof stat - 1);
                close(fd);
                stat[n > 0 ? n : 0] = 0;
                const char *rest = strrchr(stat, ')');
                char state;
                int ppid;
                if (!rest || sscanf(rest + 1, " %c %d", &state, &ppid) != 2 || ppid != self)
                    continue;
                size_t i = 0;
                while (i < nasked && asked[i].pid != (pid_t)pid)
                    ++i;
                if (i < nasked) {
                    if (too_long || ms_since(&asked[i].when) >= GRACE_MS)
                        kill((pid_t)pid, SIGKILL);
                    continue;
                }
                if (nasked == capacity) {
                    const size_t more = capacity ? 2 * capacity : 64;
                    struct asked *grown = realloc(asked, more * sizeof *asked);
                    if (grown) {
                        asked = grown;
                        capacity = more;
                    }
                }
                /* One that cannot be given its grace gets none. */
                if (too_long || nasked == capacity) {
                    kill((pid_t)pid, SIGKILL);
                    continue;
                }
                kill((pid_t)pid, SIGTERM);
                asked[nasked].pid = (pid_t)pid;
                clock_gettime(CLOCK_MONOTONIC, &asked[nasked].when);
                ++nasked;
            }
            closedir(dir);
        }
        pid_t reaped;
        while ((reaped = waitpid(-1, NULL, WNOHANG)) > 0)
            for (size_t i = 0; i < nasked; ++i)
                if (asked[i].pid == reaped) {
                    asked[i] = asked[--nasked];
                    break;
                }
        if (reaped < 0 && errno == ECHILD)
            break;
        /* Without /proc nothing can be listed: what is left is not waited
         * for past the grace time. */
        if (!dir && ms_since(&start) >= GRACE_MS)
            break;
        nanosleep(&pause, NULL);
    }
    free(asked);
}

static int status_code(int status)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

/* The keeper: runs the command as its child and is the subreaper of all the
 * command starts. When the command ends, or the guard dies (the lifeline's
 * far end closes; nothing is ever written on it), it ends what is left and
 * exits with the command's status. Signals sent to it on purpose go on to
 * the command; a terminal's reach the command's group without it. Reports
 * a failed start on status_fd when there is one. */
static void keep(char **argv, int lifeline, int status_fd)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    /* Out of the group it was started in, which the command rejoins: a kill
     * of that whole group leaves the keeper to end what left the group. */
    const pid_t group = getpgrp();
    setpgid(0, 0);
    int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    sigset_t wanted, old;
    sigemptyset(&wanted);
    const int forwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (size_t i = 0; i < sizeof forwarded / sizeof forwarded[0]; ++i)
        sigaddset(&wanted, forwarded[i]);
    sigaddset(&wanted, SIGCHLD);
    sigprocmask(SIG_BLOCK, &wanted, &old);
    int signals = signalfd(-1, &wanted, SFD_CLOEXEC | SFD_NONBLOCK);
    pid_t command = fork();
    if (command == 0) {
        setpgid(0, group);
        sigprocmask(SIG_SETMASK, &old, NULL);
        execvp(argv[0], argv);
        if (status_fd >= 0)
            send_message(status_fd, NO_EXEC, "cannot run %s: %s", argv[0], strerror(errno));
        else
            fprintf(stderr, "noi386: cannot run %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    if (status_fd >= 0)
        close(status_fd);
    if (command < 0) {
        fprintf(stderr, "noi386: fork: %s\n", strerror(errno));
        _exit(127);
    }
    int code = -1, guard_gone = 0;
    while (code < 0 && !guard_gone) {
        struct pollfd wait[2] = {{lifeline, POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(wait, signals >= 0 ? 2 : 1, signals >= 0 ? -1 : 100) < 0 && errno != EINTR)
            break;
        if (wait[0].revents)
            guard_gone = 1;
        struct signalfd_siginfo info;
        while (signals >= 0 && read(signals, &info, sizeof info) == (ssize_t)sizeof info)
            if (info.ssi_signo != SIGCHLD && info.ssi_code != SI_KERNEL)
                kill(command, (int)info.ssi_signo);
        int status;
        pid_t pid;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0)
            if (pid == command)
                code = status_code(status);
    }
    end_descendants(proc);
    _exit(code < 0 ? 128 + SIGKILL : code);
}

/* The child side of a guarded start: the keeper once guarded; never
 * returns. */
static void guarded_child(int status_fd, int go_fd, int lifeline, char **argv)
{
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        send_message(status_fd, NO_GUARD, "no user namespace to hold a binfmt_misc of its own (%s)",
                     strerror(errno));
        _exit(1);
    }
    send_message(status_fd, UNSHARED, "%s", "");
    char go = 0;
    if (read(go_fd, &go, 1) != 1 || go != 'M')
        _exit(1);
    close(go_fd);
    /* An exec uses the binfmt_misc instance of the nearest user namespace,
     * its own or an ancestor, that has one. Mounting one creates it for this
     * namespace, for the namespace's lifetime: here where tools look, or,
     * without that folder, as a mount never attached. A mount namespace made
     * in a new user namespace passes no mount back (shared mounts become
     * slaves): the machine never sees this one. */
    int fresh;
    if (mount("binfmt_misc", BINFMT, "binfmt_misc", MS_NOSUID | MS_NODEV | MS_NOEXEC, NULL) == 0)
        fresh = is_fresh_instance(opendir(BINFMT)) ? 0 : 1;
    else if (errno == ENODEV)
        fresh = 0; /* the kernel has no binfmt_misc: no entry can hand i386 programs over */
    else
        fresh = private_instance();
    if (fresh > 0) {
        send_message(status_fd, NO_GUARD, "the namespace's binfmt_misc is not a fresh, empty one");
        _exit(1);
    }
    if (fresh < 0) {
        /* The machine's entries would still apply in here. */
        struct utsname u;
        uname(&u);
        send_message(status_fd, NO_GUARD,
                     "kernel %s gives a user namespace no binfmt_misc of its own, 6.7 and later do (%s)", u.release,
                     strerror(errno));
        _exit(1);
    }
    if (deny_i386_syscalls() != 0) {
        send_message(status_fd, NO_GUARD, "no seccomp filter (%s)", strerror(errno));
        _exit(1);
    }
    keep(argv, lifeline, status_fd);
}

/* Maps each id to itself, so that files the command writes belong outside
 * to whom they belong inside: every id this process has, where it may map
 * them (root), else only its own. */
static int write_id_map(pid_t child, const char *kind, unsigned own)
{
    char path[64], mine[64], map[8192] = "";
    snprintf(path, sizeof path, "/proc/%d/%s_map", (int)child, kind);
    snprintf(mine, sizeof mine, "/proc/self/%s_map", kind);
    FILE *f = fopen(mine, "re");
    unsigned long first, lower, count;
    size_t used = 0;
    while (f && fscanf(f, "%lu %lu %lu", &first, &lower, &count) == 3 && used < sizeof map - 64)
        used += (size_t)snprintf(map + used, sizeof map - used, "%lu %lu %lu\n", first, first, count);
    if (f)
        fclose(f);
    if (used > 0 && write_file(path, map) == 0)
        return 0;
    if (!strcmp(kind, "gid")) {
        /* A group map of one's own group only, without CAP_SETGID outside,
         * needs setgroups denied first. */
        char setgroups[64];
        snprintf(setgroups, sizeof setgroups, "/proc/%d/setgroups", (int)child);
        write_file(setgroups, "deny");
    }
    snprintf(map, sizeof map, "%u %u 1\n", own, own);
    return write_file(path, map);
}

static int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    return status_code(status);
}

static ssize_t read_message(int fd, char *text, size_t size)
{
    ssize_t n;
    while ((n = read(fd, text, size - 1)) < 0 && errno == EINTR) {
    }
    text[n > 0 ? n : 0] = 0;
    return n;
}

/* Starts the command guarded; returns its process id, or -1 with why the
 * guard cannot be had here, or -2 when the command cannot be started. */
static pid_t start_guarded(char **argv, int lifeline[2], char *why, size_t size)
{
    int status_pipe[2], go_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0 || pipe2(go_pipe, O_CLOEXEC) != 0) {
        snprintf(why, size, "pipe: %s", strerror(errno));
        return -2;
    }
    pid_t pid = fork();
    if (pid < 0) {
        snprintf(why, size, "fork: %s", strerror(errno));
        return -2;
    }
    if (pid == 0) {
        close(status_pipe[0]);
        close(go_pipe[1]);
        close(lifeline[1]);
        guarded_child(status_pipe[1], go_pipe[0], lifeline[0], argv);
    }
    close(status_pipe[1]);
    close(go_pipe[0]);
    char text[512];
    pid_t result = pid;
    if (read_message(status_pipe[0], text, sizeof text) > 0 && text[0] == UNSHARED) {
        if (write_id_map(pid, "uid", geteuid()) == 0 && write_id_map(pid, "gid", getegid()) == 0) {
            ssize_t ignored = write(go_pipe[1], "M", 1);
            (void)ignored;
            if (read_message(status_pipe[0], text, sizeof text) <= 0)
                text[0] = 0; /* the command runs */
        } else {
            snprintf(text, sizeof text, "%ccannot map the user namespace's ids (%s)", NO_GUARD, strerror(errno));
        }
    }
    close(go_pipe[1]);
    close(status_pipe[0]);
    if (text[0] == NO_GUARD || text[0] == NO_EXEC) {
        wait_for(pid);
        snprintf(why, size, "%s", text + 1);
        result = text[0] == NO_EXEC ? -2 : -1;
    }
    return result;
}

/* The command without the namespace, still kept and under the seccomp
 * filter where the kernel has one. */
static pid_t start_unguarded(char **argv, int lifeline[2])
{
    pid_t pid = fork();
    if (pid == 0) {
        close(lifeline[1]);
        deny_i386_syscalls();
        keep(argv, lifeline[0], -1);
    }
    return pid;
}

static volatile sig_atomic_t child_pid;

/* On to the keeper, which passes it to the command; what a terminal sends
 * reaches the command's group itself. */
static void forward(int sig, siginfo_t *info, void *context)
{
    (void)context;
    if (child_pid > 0 && info->si_code != SI_KERNEL)
        kill(child_pid, sig);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: noi386 COMMAND [ARG...]\n");
        return 2;
    }
    unsetenv("NOI386_UNGUARDED");
    /* Closes when this process ends, however it ends: the keeper's sign. */
    int lifeline[2];
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        perror("noi386: pipe");
        return 127;
    }
    /* Should the keeper itself be killed, the tree comes here. */
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    char why[512];
    pid_t pid = start_guarded(argv + 1, lifeline, why, sizeof why);
    if (pid == -2) {
        fprintf(stderr, "noi386: %s\n", why);
        return 127;
    }
    if (pid == -1) {
        fprintf(stderr, "noi386: running unguarded on this machine, i386 programs may run without qemu-i386: %s\n",
                why);
        setenv("NOI386_UNGUARDED", why, 1);
        pid = start_unguarded(argv + 1, lifeline);
        if (pid < 0) {
            perror("noi386: fork");
            return 127;
        }
    }
    close(lifeline[0]);
    child_pid = pid;
    struct sigaction forwarding;
    memset(&forwarding, 0, sizeof forwarding);
    forwarding.sa_sigaction = forward;
    forwarding.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forwarding.sa_mask);
    const int forwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (size_t i = 0; i < sizeof forwarded / sizeof forwarded[0]; ++i)
        sigaction(forwarded[i], &forwarding, NULL);
    const int code = wait_for(pid);
    child_pid = 0; /* reaped: its id may be another's now */
    end_descendants(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return code;
}
