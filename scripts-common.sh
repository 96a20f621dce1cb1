# Shared by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, and installs shipped files. Sourced, not run.

# Where the package manager's own output goes; the terminal gets one line a step.
ZOX2_PACKAGE_LOG="${ZOX2_PACKAGE_LOG:-$PWD/zox2-packages.log}"

# Runs one step with its output in the log; on failure shows the log's end.
zox2_step() {
    local what="$1"
    shift
    echo "  $what"
    if ! "$@" >>"$ZOX2_PACKAGE_LOG" 2>&1; then
        if [ -n "${ZOX2_STEP_QUIET:-}" ]; then
            echo "  Failed: $what (details in $ZOX2_PACKAGE_LOG)" >&2
        else
            echo "Failed: $what. The end of $ZOX2_PACKAGE_LOG:" >&2
            tail -n 20 "$ZOX2_PACKAGE_LOG" >&2
        fi
        return 1
    fi
}

# Whether a package is installed. A name without an architecture means the
# machine's own one (or an architecture-independent package): an installed
# i386 package of that name does not count, since the 64-bit build cannot
# use it. A name with one (libcairo2-dev:i386) is checked as it stands.
zox2_package_installed() {
    local p="$1"
    if [[ "$p" == *:* ]]; then
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -x "install ok installed" >/dev/null
    else
        dpkg-query -W -f='${Status}|${Architecture}\n' "$p" 2>/dev/null |
            grep -x -e "install ok installed|$(dpkg --print-architecture)" -e "install ok installed|all" >/dev/null
    fi
}

zox2_need_packages() {
    local missing=()
    for p in "$@"; do
        zox2_package_installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing ${#missing[@]} package(s): ${missing[*]} (details in $ZOX2_PACKAGE_LOG)"
    : >"$ZOX2_PACKAGE_LOG"
    # Another install holding the package lock is waited for, not failed on.
    local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    zox2_step "Updating the package lists" "${apt[@]}" update || return 1
    zox2_step "Installing the packages" "${apt[@]}" install -y "${missing[@]}" || return 1
}

# Copies every file below the folder from into the folder to, keeping the
# layout, but only where to has no such file yet: what the musician changed
# or learned there stays as it is.
zox2_install_missing() {
    local from="$1" to="$2" f
    [ -d "$from" ] || return 0
    while IFS= read -r -d '' f; do
        f="${f#./}"
        if [ ! -e "$to/$f" ]; then
            mkdir -p "$to/$(dirname "$f")"
            cp "$from/$f" "$to/$f"
        fi
    done < <(cd "$from" && find . -type f -print0)
}

# Installs the 64-bit plug-ins from the build tree $1 below the home folder
# $2: zox2.so into .vst, zox2au.so into .local/lib/zox2au, which no host
# scans by default. Both report one id: a host scanning .vst must not meet
# them side by side, so a zox2au.so an earlier install left there is moved out.
zox2_install_plugins64() {
    local build="$1" home="$2" au64="$2/.local/lib/zox2au"
    mkdir -p "$home/.vst" "$au64"
    cp "$build/source/zox2/zox2.so" "$home/.vst/zox2.so"
    if [ -e "$home/.vst/zox2au.so" ]; then
        mv -f "$home/.vst/zox2au.so" "$au64/zox2au.so"
        echo "Moved ~/.vst/zox2au.so (an earlier install) to ~/.local/lib/zox2au/: hosts scanning ~/.vst took it for ZOX2."
    fi
    cp "$build/source/zox2au/zox2au.so" "$au64/zox2au.so"
}

# zlib: the tests and benchmarks write their large pictures with it.
ZOX2_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                     libcairo2-dev libx11-dev libxtst-dev libfontconfig1-dev fonts-dejavu-core zlib1g-dev)

# The 32-bit build: multilib compilers, qemu-i386 to run what it builds (the
# kernel may not run 32-bit programs) and the i386 libraries it links; the
# tests want GoogleTest and zlib too.
ZOX2_I386_RUNTIME_PACKAGES=(gcc-multilib g++-multilib qemu-user libcairo2-dev:i386 libx11-dev:i386
                            libxtst-dev:i386 libfontconfig1-dev:i386)
ZOX2_I386_PACKAGES=("${ZOX2_I386_RUNTIME_PACKAGES[@]}" libgtest-dev:i386 libgmock-dev:i386 zlib1g-dev:i386)

# Readies the machine for the 32-bit build, enabling the i386 architecture
# when it is not yet; installs the packages given (all the tests need when
# none are). Says why in one line and returns non-zero when it cannot.
zox2_need_i386() {
    local packages=("$@")
    [ ${#packages[@]} -gt 0 ] || packages=("${ZOX2_I386_PACKAGES[@]}")
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ "$(dpkg --print-architecture)" != amd64 ]; then
        echo "32-bit build skipped: it needs an amd64 Debian machine, this one is $(dpkg --print-architecture)"
        return 1
    fi
    local added=""
    if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
        echo "Enabling the i386 architecture for the 32-bit build"
        if ! $sudo dpkg --add-architecture i386; then
            echo "32-bit build skipped: the i386 architecture cannot be enabled here"
            return 1
        fi
        added=1
    fi
    if ! ZOX2_STEP_QUIET=1 zox2_need_packages "${packages[@]}"; then
        # An architecture whose package lists cannot be had would make every
        # later apt-get update fail, the 64-bit installs with it.
        [ -n "$added" ] && $sudo dpkg --remove-architecture i386 2>/dev/null
        echo "32-bit build skipped: the i386 packages cannot be installed here"
        return 1
    fi
}

# Proves, inside the 32-bit stage's guard (tests/scripts/noi386.c), that it
# holds on this machine: a small i386 program dies when run as it is and runs
# through qemu-i386. Where the guard could not be had it has said why in one
# line, and the stage goes on without the proof.
zox2_check_i386_guard() {
    local dir="$1"
    [ -z "${NOI386_UNGUARDED:-}" ] || return 0
    mkdir -p "$dir"
    printf 'int main(void) { return 0; }\n' >"$dir/probe.c"
    gcc -m32 -o "$dir/probe" "$dir/probe.c"
    # Under the guard the probe dies by SIGSYS, or fails to start where the
    # kernel runs no i386 programs. Bash tells of a killed command on its own
    # error output, so that is silenced around it too; no core is dumped.
    if { (ulimit -c 0 && exec "$dir/probe"); } 2>/dev/null; then
        echo "An i386 program runs here without qemu-i386: a build step that forgets the emulator would go unseen" >&2
        return 1
    fi
    if ! qemu-i386 "$dir/probe"; then
        echo "i386 programs fail here even through qemu-i386" >&2
        return 1
    fi
}
