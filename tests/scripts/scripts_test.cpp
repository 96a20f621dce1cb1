// The helpers run.sh and test.sh share, run by bash against stand-in package
// tools and scratch folders: what a newcomer sees while packages install, and
// which shipped files reach a data folder that is already in use.
#include "testsupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string output;  // standard output and error together
};

// Runs a bash snippet with scripts-common.sh sourced, in the folder cwd.
Result runWithHelpers(const std::string& cwd, const std::string& snippet, const std::string& pathFront = "")
{
    const std::string script = cwd + "snippet.sh";
    std::ofstream(script) << "set -euo pipefail\n"
                          << "unset ZOX2_PACKAGE_LOG\n"
                          << (pathFront.empty() ? "" : "export PATH='" + pathFront + "':\"$PATH\"\n")
                          << "cd '" << cwd << "'\n"
                          << "source '" ZOX2_SOURCE_DIR "/scripts-common.sh'\n"
                          << snippet << "\n";
    const CommandRun run = runCommand("bash '" + script + "' 2>&1");
    return {run.status >= 0 && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1, run.output};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text, bool executable = false)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        chmod(path.c_str(), 0755);
}

int countLines(const std::string& text)
{
    return (int)std::count(text.begin(), text.end(), '\n');
}

class ScriptHelpers : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir("zox2scripts"); }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Package tools of an amd64 machine that talk a lot, as dpkg does, with
    // the packages of installed ("name architecture" a line) and no others.
    std::string fakePackageTools(const std::string& installed)
    {
        const std::string bin = dir + "bin/";
        writeFile(dir + "installed", installed);
        writeFile(bin + "dpkg", "#!/bin/sh\n[ \"$1\" = --print-architecture ] && echo amd64\n", true);
        // dpkg-query -W -f=FORMAT NAME[:ARCH]: FORMAT for each installed match.
        writeFile(bin + "dpkg-query",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do case \"$a\" in -f=*) fmt=\"${a#-f=}\";; -*) ;; *) pkg=\"$a\";; esac; done\n"
                  "name=\"${pkg%%:*}\"; want=; case \"$pkg\" in *:*) want=\"${pkg#*:}\";; esac\n"
                  "found=1\n"
                  "while read -r n arch; do\n"
                  "  [ \"$n\" = \"$name\" ] || continue\n"
                  "  [ -z \"$want\" ] || [ \"$want\" = \"$arch\" ] || continue\n"
                  "  printf \"$(printf '%s' \"$fmt\" | sed \"s/\\${Status}/install ok installed/; "
                  "s/\\${Architecture}/$arch/\")\"\n"
                  "  found=0\n"
                  "done < '" + dir + "installed'\n"
                  "exit $found\n",
                  true);
        writeFile(bin + "apt-get",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do [ \"$a\" = install ] && echo \"$@\" > \"$APT_ARGS\"; done\n"
                  "i=0; while [ $i -lt 200 ]; do echo \"Unpacking package-part-$i ...\"; i=$((i+1)); done\n"
                  "for a in \"$@\"; do\n"
                  "  if [ \"$a\" = \"$APT_FAILS_ON\" ]; then echo \"E: Unable to locate package $a\"; exit 100; fi\n"
                  "done\n",
                  true);
        writeFile(bin + "sudo", "#!/bin/sh\nexec \"$@\"\n", true);
        setenv("APT_ARGS", (dir + "apt-args").c_str(), 1);
        return bin;
    }
    std::string dir;
};

TEST_F(ScriptHelpers, PackageInstallsShowOneLineAStepAndKeepTheRestInALog)
{
    const std::string bin = fakePackageTools("");
    setenv("APT_FAILS_ON", "-", 1);
    Result r = runWithHelpers(dir, "zox2_need_packages libfoo-dev libbar-dev", bin);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Unpacking"), std::string::npos) << r.output;
    EXPECT_LE(countLines(r.output), 3) << r.output;
    EXPECT_NE(r.output.find("libfoo-dev libbar-dev"), std::string::npos) << "says what it installs";
    const std::string log = readFile(dir + "zox2-packages.log");
    EXPECT_GE(countLines(log), 400) << "both steps' output is kept";
    EXPECT_NE(readFile(dir + "apt-args").find("install -y libfoo-dev libbar-dev"), std::string::npos);

    // A failing step stops with the end of the log, where the reason is.
    setenv("APT_FAILS_ON", "libbar-dev", 1);
    r = runWithHelpers(dir, "zox2_need_packages libfoo-dev libbar-dev\necho still-going", bin);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("E: Unable to locate package libbar-dev"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("still-going"), std::string::npos);
    EXPECT_LE(countLines(r.output), 30) << r.output;

    // Nothing missing: not a word.
    const std::string installed = fakePackageTools("libfoo-dev amd64\n");
    r = runWithHelpers(dir, "zox2_need_packages libfoo-dev", installed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    unsetenv("APT_FAILS_ON");
    unsetenv("APT_ARGS");
}

// The 64-bit build needs the machine's own packages: one of the same name
// installed for i386 only (the 32-bit build's) leaves it missing.
TEST_F(ScriptHelpers, PackagesCountOnlyInTheArchitectureAsked)
{
    const std::string bin = fakePackageTools("libcairo2-dev i386\nlibx11-dev amd64\nlibx11-dev i386\n"
                                             "fonts-dejavu-core all\nlibxtst-dev amd64\n");
    const Result r = runWithHelpers(dir,
                                    "zox2_need_packages libcairo2-dev libx11-dev fonts-dejavu-core libcairo2-dev:i386 "
                                    "libxtst-dev:i386 libxtst-dev",
                                    bin);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string args = readFile(dir + "apt-args");
    EXPECT_NE(args.find("install -y libcairo2-dev libxtst-dev:i386\n"), std::string::npos) << args;
    unsetenv("APT_ARGS");
}

TEST_F(ScriptHelpers, ShippedFilesFillOnlyWhatIsMissing)
{
    const std::string shipped = dir + "shipped/", data = dir + "data folder/";
    for (const char* f : {"Config.ini", "MidiCC.ini", "User.ini", "Gui.ini", "Patterns/Acid.pat",
                          "Patterns/New Song.pat", "Skin/knob.png"})
        writeFile(shipped + f, std::string("shipped ") + f);
    // What a musician has after playing for a while.
    writeFile(data + "Config.ini", "my config");
    writeFile(data + "MidiCC.ini", "learned controllers");
    writeFile(data + "Gui.ini", "my editor");
    writeFile(data + "Patterns/Acid.pat", "my own acid line");
    writeFile(data + "Patterns/Mine.pat", "only mine");

    Result r = runWithHelpers(dir, "zox2_install_missing shipped 'data folder'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(data + "Config.ini"), "my config");
    EXPECT_EQ(readFile(data + "MidiCC.ini"), "learned controllers");
    EXPECT_EQ(readFile(data + "Gui.ini"), "my editor");
    EXPECT_EQ(readFile(data + "Patterns/Acid.pat"), "my own acid line");
    EXPECT_EQ(readFile(data + "Patterns/Mine.pat"), "only mine");
    EXPECT_EQ(readFile(data + "User.ini"), "shipped User.ini");
    EXPECT_EQ(readFile(data + "Patterns/New Song.pat"), "shipped Patterns/New Song.pat");
    EXPECT_EQ(readFile(data + "Skin/knob.png"), "shipped Skin/knob.png");

    // Running again keeps what the first run installed and was changed since.
    writeFile(data + "User.ini", "my user settings");
    r = runWithHelpers(dir, "zox2_install_missing shipped 'data folder'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(data + "User.ini"), "my user settings");
    EXPECT_EQ(readFile(data + "MidiCC.ini"), "learned controllers");

    // A deleted file comes back as shipped.
    fs::remove(data + "Patterns/Acid.pat");
    ASSERT_EQ(runWithHelpers(dir, "zox2_install_missing shipped 'data folder'").status, 0);
    EXPECT_EQ(readFile(data + "Patterns/Acid.pat"), "shipped Patterns/Acid.pat");

    // A shipped folder that is not there installs nothing and is no error.
    EXPECT_EQ(runWithHelpers(dir, "zox2_install_missing no-such-folder 'data folder'").status, 0);
}

// ZOX2 and ZOX2 AU report one id: the 64-bit ZOX2 AU goes where no host
// scans by default, and one an earlier install left beside ZOX2 moves there.
TEST_F(ScriptHelpers, The64BitPluginsNeverShareAScannedFolder)
{
    const std::string build = dir + "build/", home = dir + "home/";
    writeFile(build + "source/zox2/zox2.so", "zox2 new");
    writeFile(build + "source/zox2au/zox2au.so", "zox2au new");
    for (bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier install" : "again");
        if (earlier)
            writeFile(home + ".vst/zox2au.so", "zox2au old");
        const Result r = runWithHelpers(dir, "zox2_install_plugins64 build home");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(readFile(home + ".vst/zox2.so"), "zox2 new");
        EXPECT_FALSE(fs::exists(home + ".vst/zox2au.so"));
        EXPECT_EQ(readFile(home + ".local/lib/zox2au/zox2au.so"), "zox2au new");
        EXPECT_EQ(r.output.find("Moved ~/.vst/zox2au.so") != std::string::npos, earlier) << r.output;
    }
}

// The 32-bit stage's guard built from its source, and a stand-in machine to
// run it on.
class I386Guard : public ScriptHelpers {
protected:
    void SetUp() override
    {
        ScriptHelpers::SetUp();
        const Result built = runWithHelpers(dir, "cc -O2 -o noi386 '" ZOX2_SOURCE_DIR "/tests/scripts/noi386.c'");
        ASSERT_EQ(built.status, 0) << built.output;
        const Result machine = onStandInMachine("true");
        if (machine.status != 0)
            GTEST_SKIP() << "no user namespace with a binfmt_misc of its own here (kernels before 6.7 give none): "
                         << machine.output;
    }
    // Runs snippet as root of a user and mount namespace with a binfmt_misc
    // instance of its own: the entries it registers there are the stand-in
    // machine's, and the machine's real ones stay out of reach.
    Result onStandInMachine(const std::string& snippet)
    {
        writeFile(dir + "machine.sh", "set -euo pipefail\n"
                                      "scripts='" ZOX2_SOURCE_DIR "/scripts-common.sh'\n"
                                      "source \"$scripts\"\n"
                                      "mount -t binfmt_misc none /proc/sys/fs/binfmt_misc\n" +
                                          snippet + "\n");
        return runWithHelpers(dir, "unshare --user --map-root-user --mount bash machine.sh");
    }
    // Registers zox2test-i386 on the stand-in machine, handing i386 programs
    // to interpreter as qemu-user-binfmt does to qemu-i386: a 32-bit
    // little-endian ELF file of machine 3.
    static std::string registerI386Entry(const std::string& interpreter)
    {
        return R"(echo ":zox2test-i386:M::)"
               R"(\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:)"
               R"(\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:)" +
               interpreter + ":F\" >/proc/sys/fs/binfmt_misc/register\n";
    }
};

// The guard keeps the machine's binfmt entries from its command without
// touching them: while it runs and after a kill -9, a program of an i386
// entry's type runs outside and the entry stays on; inside it cannot run. Its
// command dies with it, writes files as whoever ran it, and its status is the
// guard's. The entry's interpreter is /bin/true and its "program" an ELF
// header only: the entry, not the program, is on trial.
TEST_F(I386Guard, LeavesTheMachinesBinfmtEntriesOnAndOutside)
{
    const Result r = onStandInMachine(registerI386Entry("/bin/true") + R"sh(
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000' >i386
chmod +x i386
state() { echo "$1: $(head -n1 /proc/sys/fs/binfmt_misc/zox2test-i386), runs $(./i386 2>/dev/null && echo yes || echo no)"; }
state before
./noi386 sh -c 'echo "inside: $(ls /proc/sys/fs/binfmt_misc | tr "\n" " ")runs $(./i386 2>/dev/null && echo yes || echo no)" >inside
                echo written >owned; echo $$ >command; exec sleep 60' &
guard=$!
for i in $(seq 100); do [ -s command ] && break; sleep 0.1; done
state during
{ kill -9 $guard; wait $guard; } 2>/dev/null || true
state after
cat inside
for i in $(seq 50); do [ "$(cut -d' ' -f3 /proc/$(cat command)/stat 2>/dev/null || echo Z)" = Z ] && break; sleep 0.1; done
echo "command after the kill: $(cut -d' ' -f3 /proc/$(cat command)/stat 2>/dev/null || echo gone)"
./noi386 sh -c 'exit 7' || echo "status $?"
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("before: enabled, runs yes\n"
                            "during: enabled, runs yes\n"
                            "after: enabled, runs yes\n"
                            "inside: register status runs no\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(r.output.find("command after the kill: gone") != std::string::npos ||
                r.output.find("command after the kill: Z") != std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("status 7\n"), std::string::npos) << r.output;
    struct stat st {};
    ASSERT_EQ(stat((dir + "owned").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_gid, getegid());
}

// Every process the command started ends with the guard, grandchildren and
// orphans too: after a kill -9 of the guard (those that heed SIGTERM clean
// up first, those that ignore it are killed), when the command exits with
// some still running, when a signal sent to the guard ends the command, and
// when the guard's whole process group is killed. Statuses still pass
// through.
TEST_F(I386Guard, EveryProcessTheCommandStartedEndsWithIt)
{
    const Result r = onStandInMachine(R"sh(
# The pid files whose processes still run what they were started as.
left() {
    local out=
    for f in "$@"; do
        pid=$(cat "$f" 2>/dev/null) || continue
        state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null) || continue
        [ "$state" != Z ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "sleep 10" && out="$out $f"
    done
    echo "${out:- none}"
}
first="command polite polite-sleep stubborn stubborn-sleep orphan"
all="$first background waited escaped grouped"
# What a guard leaves behind would hold the test's output open: the commands
# write elsewhere, and whatever is left at the end is killed.
exec 3>&1 >/dev/null 2>&1
trap 'for f in $all; do [ "$(left $f)" = " $f" ] && kill -9 "$(cat $f)"; done' EXIT
./noi386 sh -c '
    sh -c "trap \"echo cleaned >cleaned; exit\" TERM; sleep 1001 & echo \$! >polite-sleep; wait" &
    echo $! >polite
    sh -c "trap \"\" TERM; sleep 1002 & echo \$! >stubborn-sleep; wait" &
    echo $! >stubborn
    (sleep 1003 & echo $! >orphan)
    echo $$ >command; exec sleep 1004' &
guard=$!
for i in $(seq 200); do
    n=0; for f in $first; do [ -s $f ] && n=$((n+1)); done
    [ $n = 6 ] && break; sleep 0.1
done
echo "before the kill:$(left $first)" >&3
{ kill -9 $guard; wait $guard; } 2>/dev/null || true
for i in $(seq 300); do [ "$(left $all)" = " none" ] && break; sleep 0.1; done
echo "after the kill:$(left $all)" >&3
echo "cleaned up: $(cat cleaned 2>/dev/null || echo no)" >&3

./noi386 sh -c 'sleep 1005 & echo $! >background; exit 5' || echo "status $?" >&3
echo "after the command:$(left background)" >&3

./noi386 sh -c 'trap "exit 9" TERM; sleep 1006 & echo $! >waited; wait' &
guard=$!
for i in $(seq 200); do [ -s waited ] && break; sleep 0.1; done
sleep 0.2
kill -TERM $guard; wait $guard || echo "status $?" >&3
echo "after the signal:$(left waited)" >&3

# A kill of the guard's whole process group; one process left that group.
setsid ./noi386 sh -c '(setsid sleep 1007 & echo $! >escaped); sleep 1008 & echo $! >grouped; wait' &
guard=$!
for i in $(seq 200); do [ -s escaped ] && [ -s grouped ] && break; sleep 0.1; done
kill -9 -- -$guard
for i in $(seq 300); do [ "$(left escaped grouped)" = " none" ] && break; sleep 0.1; done
echo "after a kill of its group:$(left escaped grouped)" >&3
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("before the kill: command polite polite-sleep stubborn stubborn-sleep orphan\n"
                            "after the kill: none\n"
                            "cleaned up: cleaned\n"
                            "status 5\n"
                            "after the command: none\n"
                            "status 9\n"
                            "after the signal: none\n"
                            "after a kill of its group: none\n"),
              std::string::npos)
        << r.output;
}

// A process that reaches the keeper only once the grace time has begun (its
// parent ignores SIGTERM and is killed when the grace ends) still gets
// SIGTERM and a grace of its own: like an X server below such a parent, it
// removes its lock on SIGTERM, and then nothing is left.
TEST_F(I386Guard, ProcessesThatReachTheKeeperLateGetSigtermAndTheirGraceToo)
{
    const Result r = onStandInMachine(R"sh(
exec 3>&1 >/dev/null 2>&1
trap 'for f in stubborn server; do [ -s $f ] && kill -9 "$(cat $f)" 2>/dev/null || true; done' EXIT
./noi386 sh -c 'trap "" TERM
    env --default-signal=TERM sh -c "trap \"rm -f lock; exit\" TERM; touch lock; echo \$\$ >server
                                     while :; do sleep 0.1; done" &
    echo $$ >stubborn; wait' &
guard=$!
for i in $(seq 200); do [ -s server ] && [ -s stubborn ] && break; sleep 0.1; done
echo "lock before the kill: $([ -e lock ] && echo there || echo missing)" >&3
{ kill -9 $guard; wait $guard; } 2>/dev/null || true
gone() { for f in stubborn server; do [ "$(cut -d' ' -f3 /proc/$(cat $f)/stat 2>/dev/null || echo Z)" = Z ] || return 1; done; }
for i in $(seq 300); do gone && break; sleep 0.1; done
echo "after the kill: $(gone && echo nothing left || echo still running)" >&3
echo "lock after the kill: $([ -e lock ] && echo left behind || echo removed)" >&3
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "lock before the kill: there\n"
                        "after the kill: nothing left\n"
                        "lock after the kill: removed\n");
}

// With no binfmt_misc folder where tools look, the guard still gives the
// namespace an instance of its own: the machine's entries stay out, and no
// line says it runs unguarded.
TEST_F(I386Guard, HoldsWhereTheMachineShowsNoBinfmtMiscFolder)
{
    const Result r = onStandInMachine(registerI386Entry("/bin/true") + R"sh(
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000' >i386
chmod +x i386
mount -t tmpfs none /proc/sys/fs
echo "outside: runs $(./i386 2>/dev/null && echo yes || echo no)"
./noi386 sh -c 'echo "inside: runs $(./i386 2>/dev/null && echo yes || echo no), unguarded: ${NOI386_UNGUARDED:-no}"'
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "outside: runs yes\ninside: runs no, unguarded: no\n");
}

// The stage's proof fails on a machine whose binfmt handler would run i386
// programs without anyone naming qemu-i386, and holds there under the guard.
TEST_F(I386Guard, ProofCatchesAnI386HandlerThatTheGuardKeepsOut)
{
    if (runWithHelpers(dir, "command -v qemu-i386 && echo 'int main(void) { return 0; }' | gcc -m32 -x c -o m32 -")
            .status != 0)
        GTEST_SKIP() << "needs qemu-i386 and gcc -m32";
    const Result r = onStandInMachine(registerI386Entry("$(command -v qemu-i386)") + R"sh(
zox2_check_i386_guard bare || echo "bare: fails"
./noi386 bash -c "source '$scripts'; zox2_check_i386_guard guarded" && echo "guarded: holds"
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    // Nothing about the probe the guard kills, where this kernel runs i386 programs itself.
    EXPECT_EQ(r.output, "An i386 program runs here without qemu-i386: a build step that forgets the emulator would go "
                        "unseen\nbare: fails\nguarded: holds\n");
}

// The stage's proof with stand-ins for the compiler's probe and qemu-i386, on
// any kernel: a probe the guard kills (by SIGSYS, as the seccomp filter does)
// or one that cannot start passes in silence; one that runs, or an emulator
// that fails, gives one line and a failure.
TEST_F(ScriptHelpers, ProofOfTheI386GuardSaysOnlyWhatIsWrong)
{
    const struct {
        const char* probe;
        int qemuStatus;
        int status;
        const char* output;
    } cases[] = {
        {"kill -SYS $$", 0, 0, ""},
        {"exit 0", 0, 1, "An i386 program runs here without qemu-i386: a build step that forgets the emulator would go "
                         "unseen\n"},
        {"", 0, 0, ""},
        {"kill -SYS $$", 1, 1, "i386 programs fail here even through qemu-i386\n"},
    };
    const std::string bin = dir + "bin/";
    // gcc -m32 -o FILE SOURCE: FILE is the row's probe.
    writeFile(bin + "gcc", "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                           "cp \"$PWD/standin-probe\" \"$out\"\n",
              true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + ", emulator status " + std::to_string(c.qemuStatus));
        // The empty row's probe: the start of an i386 ELF file, which a kernel without i386 support refuses.
        const std::string elf("\177ELF\001\001\001\0\0\0\0\0\0\0\0\0\002\0\003\0", 20);
        writeFile(dir + "standin-probe", *c.probe ? "#!/bin/sh\n" + std::string(c.probe) + "\n" : elf, true);
        writeFile(bin + "qemu-i386", "#!/bin/sh\nexit " + std::to_string(c.qemuStatus) + "\n", true);
        const Result r = runWithHelpers(dir, "unset NOI386_UNGUARDED; zox2_check_i386_guard proof || exit 1", bin);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_EQ(r.output, c.output);
    }
}

// Where the kernel gives no user namespace, the stage goes on after one line
// saying it runs unguarded and why, without the proof, its status passed on.
TEST_F(I386Guard, WithoutUserNamespacesTheStageGoesOnAfterOneLine)
{
    const Result r = onStandInMachine(R"sh(
echo 0 >/proc/sys/user/max_user_namespaces
./noi386 bash -c "source '$scripts'; zox2_check_i386_guard proof; echo stage ran; exit 3" || echo "status $?"
)sh");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(countLines(r.output), 3) << r.output;
    EXPECT_NE(r.output.find("unguarded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("user namespace"), std::string::npos) << "says why: " << r.output;
    EXPECT_NE(r.output.find("stage ran\nstatus 3\n"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir + "proof"));
}

}  // namespace
