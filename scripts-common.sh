# Shared by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing. Sourced, not run.
zox2_need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

ZOX2_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                     libcairo2-dev libx11-dev libxtst-dev libfontconfig1-dev fonts-dejavu-core)

# The 32-bit build: multilib compilers, qemu-i386 to run what it builds (the
# kernel may not run 32-bit programs) and the i386 libraries it links.
ZOX2_I386_PACKAGES=(gcc-multilib g++-multilib qemu-user libgtest-dev:i386 libgmock-dev:i386
                    libcairo2-dev:i386 libx11-dev:i386 libxtst-dev:i386 libfontconfig1-dev:i386)

# Readies the machine for the 32-bit build, enabling the i386 architecture
# when it is not yet. Says why and returns non-zero when it cannot.
zox2_need_i386() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ "$(dpkg --print-architecture)" != amd64 ]; then
        echo "32-bit build skipped: it needs an amd64 Debian machine, this one is $(dpkg --print-architecture)"
        return 1
    fi
    if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
        echo "Enabling the i386 architecture for the 32-bit build"
        if ! $sudo dpkg --add-architecture i386; then
            echo "32-bit build skipped: the i386 architecture cannot be enabled here"
            return 1
        fi
    fi
    if ! zox2_need_packages "${ZOX2_I386_PACKAGES[@]}"; then
        echo "32-bit build skipped: the i386 packages cannot be installed here"
        return 1
    fi
}
