/* Runs a command so that no 32-bit x86 program runs below it unless started
 * through qemu-i386. An i386 program started directly can run two ways:
 * natively, on a kernel with IA-32 emulation, or handed by a binfmt_misc
 * entry to an interpreter (qemu-user-binfmt registers qemu-i386 so). The
 * command runs in a user and mount namespace of its own with a binfmt_misc
 * instance of its own, which starts empty (kernels from 6.7 give a user
 * namespace its own instance once one is mounted in it), and under a seccomp
 * filter that kills a process at its first i386 system call. Nothing outside
 * the command's own processes is written: the machine's binfmt entries stay
 * as they are, also for everyone else's programs, and a killed guard leaves
 * nothing to restore; its command dies with it.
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
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#define BINFMT "/proc/sys/fs/binfmt_misc"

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

/* A fresh instance holds only its two control files. */
static int binfmt_instance_is_empty(void)
{
    DIR *dir = opendir(BINFMT);
    if (!dir)
        return 0;
    int empty = 1;
    struct dirent *e;
    while ((e = readdir(dir)))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strcmp(e->d_name, "register") &&
            strcmp(e->d_name, "status"))
            empty = 0;
    closedir(dir);
    return empty;
}

static void die_with_parent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
}

/* The child side of a guarded start; returns only by exec. */
static void guarded_child(pid_t parent, int status_fd, int go_fd, char **argv)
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
    /* An exec uses the binfmt_misc instance of the nearest user namespace,
     * its own or an ancestor, that has one. Mounting one creates it for this
     * namespace, wherever it is mounted, for the namespace's lifetime; here
     * it is where tools look. A mount namespace made in a new user namespace
     * passes no mount back (shared mounts become slaves): the machine never
     * sees this one. */
    if (mount("binfmt_misc", BINFMT, "binfmt_misc", MS_NOSUID | MS_NODEV | MS_NOEXEC, NULL) == 0) {
        if (!binfmt_instance_is_empty()) {
            send_message(status_fd, NO_GUARD, "the namespace's binfmt_misc is not a fresh, empty one");
            _exit(1);
        }
    } else if (errno != ENODEV && errno != ENOENT) {
        /* ENODEV, ENOENT: the kernel has no binfmt_misc, so no entry can
         * hand i386 programs over. Anything else: the machine's entries
         * still apply in here. */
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
    die_with_parent(parent);
    execvp(argv[0], argv);
    send_message(status_fd, NO_EXEC, "cannot run %s: %s", argv[0], strerror(errno));
    _exit(127);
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
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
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
static pid_t start_guarded(char **argv, char *why, size_t size)
{
    int status_pipe[2], go_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0 || pipe2(go_pipe, O_CLOEXEC) != 0) {
        snprintf(why, size, "pipe: %s", strerror(errno));
        return -2;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        snprintf(why, size, "fork: %s", strerror(errno));
        return -2;
    }
    if (pid == 0) {
        close(status_pipe[0]);
        close(go_pipe[1]);
        guarded_child(parent, status_pipe[1], go_pipe[0], argv);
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

/* The command without the namespace, still under the seccomp filter where
 * the kernel has one. */
static pid_t start_unguarded(char **argv)
{
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        deny_i386_syscalls();
        die_with_parent(parent);
        execvp(argv[0], argv);
        fprintf(stderr, "noi386: cannot run %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    return pid;
}

static volatile sig_atomic_t child_pid;

static void forward(int sig)
{
    if (child_pid > 0)
        kill(child_pid, sig);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: noi386 COMMAND [ARG...]\n");
        return 2;
    }
    unsetenv("NOI386_UNGUARDED");
    char why[512];
    pid_t pid = start_guarded(argv + 1, why, sizeof why);
    if (pid == -2) {
        fprintf(stderr, "noi386: %s\n", why);
        return 127;
    }
    if (pid == -1) {
        fprintf(stderr, "noi386: running unguarded on this machine, i386 programs may run without qemu-i386: %s\n",
                why);
        setenv("NOI386_UNGUARDED", why, 1);
        pid = start_unguarded(argv + 1);
        if (pid < 0) {
            perror("noi386: fork");
            return 127;
        }
    }
    child_pid = pid;
    signal(SIGINT, forward);
    signal(SIGTERM, forward);
    signal(SIGHUP, forward);
    signal(SIGQUIT, forward);
    return wait_for(pid);
}
