# 32-bit (i386) build on an x86-64 Debian machine with the multilib compilers
# and the :i386 development packages. The kernel may not run 32-bit programs,
# so build-time tools and tests run through qemu-i386.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# 64-bit file offsets: without them readdir fails with EOVERFLOW on large
# inode numbers. SSE2 arithmetic: x87's extended precision would make the
# 32-bit build compute other samples and chunk values than the 64-bit one.
set(_zox2_i386_flags "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_C_FLAGS_INIT "${_zox2_i386_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_zox2_i386_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

find_program(ZOX2_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOX2_QEMU_I386})

# pkg-config answers with the i386 packages only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
