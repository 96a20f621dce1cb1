# The editor itself (not the form without one), in windows on a virtual X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EDITORTEST_X11 REQUIRED IMPORTED_TARGET x11 xtst cairo)
target_link_libraries(test_${topic} PRIVATE zox2editor testsupportgui PkgConfig::EDITORTEST_X11)
