/* Runs a command so that no 32-bit x86 program can run natively below it:
 * the first system call of such a program kills it (SIGSYS), and while it
 * runs the binfmt_misc entries that would hand i386 programs to qemu by
 * themselves are switched off. Programs run through qemu-i386 explicitly
 * make 64-bit system calls and are not touched. The 32-bit build and its
 * tests run under it, so a step that forgets the emulator fails on every
 * machine, not only on one whose kernel cannot run i386 programs. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#define BINFMT "/proc/sys/fs/binfmt_misc"
#define MAX_ENTRIES 64

static char disabled[MAX_ENTRIES][256];
static int ndisabled;

static int write_word(const char *path, const char *word)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n = write(fd, word, strlen(word));
    close(fd);
    return n == (ssize_t)strlen(word) ? 0 : -1;
}

/* An entry is ours to switch off when it is enabled and hands 32-bit x86
 * ELF files (machine 3) to an interpreter. */
static int is_enabled_i386_entry(const char *path)
{
    char text[4096];
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    if (strncmp(text, "enabled", 7) != 0)
        return 0;
    const char *magic = strstr(text, "\nmagic ");
    /* ELF, 32-bit, little-endian ... e_machine 3 (x86) at byte 18. */
    return magic && strncmp(magic + 7, "7f454c4601010100000000000000000002000300", 40) == 0;
}

static void restore_binfmt(void)
{
    for (int i = 0; i < ndisabled; ++i)
        write_word(disabled[i], "1");
    ndisabled = 0;
}

static void disable_binfmt(void)
{
    DIR *dir = opendir(BINFMT);
    if (!dir)
        return;
    struct dirent *e;
    while ((e = readdir(dir)) && ndisabled < MAX_ENTRIES) {
        if (e->d_name[0] == '.' || !strcmp(e->d_name, "register") || !strcmp(e->d_name, "status"))
            continue;
        char path[256];
        if (snprintf(path, sizeof path, BINFMT "/%s", e->d_name) >= (int)sizeof path)
            continue;
        if (!is_enabled_i386_entry(path))
            continue;
        if (write_word(path, "0") == 0) {
            strcpy(disabled[ndisabled++], path);
            fprintf(stderr, "noi386: binfmt entry %s off while the command runs\n", e->d_name);
        } else {
            fprintf(stderr, "noi386: cannot switch off binfmt entry %s (%s): "
                            "i386 programs may still run without the emulator\n",
                    e->d_name, strerror(errno));
        }
    }
    closedir(dir);
}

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
    disable_binfmt();
    pid_t pid = fork();
    if (pid < 0) {
        perror("noi386: fork");
        restore_binfmt();
        return 2;
    }
    if (pid == 0) {
        if (deny_i386_syscalls() != 0) {
            perror("noi386: seccomp");
            _exit(2);
        }
        execvp(argv[1], argv + 1);
        fprintf(stderr, "noi386: cannot run %s: %s\n", argv[1], strerror(errno));
        _exit(127);
    }
    child_pid = pid;
    signal(SIGINT, forward);
    signal(SIGTERM, forward);
    signal(SIGHUP, forward);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    restore_binfmt();
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
