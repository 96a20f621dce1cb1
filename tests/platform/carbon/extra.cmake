# The window-and-controls layer: offscreen, and in windows on a virtual X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CARBONTEST_X11 REQUIRED IMPORTED_TARGET x11 xtst cairo)
target_link_libraries(test_${topic} PRIVATE carbon testsupportgui PkgConfig::CARBONTEST_X11)
