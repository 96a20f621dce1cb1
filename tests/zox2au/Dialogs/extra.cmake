# The 32-bit build's dialogs: offscreen on the virtual clock, and on a virtual
# X server for what the screen shows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DIALOGTEST_X11 REQUIRED IMPORTED_TARGET x11 cairo)
target_link_libraries(test_${topic} PRIVATE zox2audialogs testsupportgui PkgConfig::DIALOGTEST_X11)
