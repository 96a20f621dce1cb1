# Windows on a virtual X server, driven with XTest.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11TEST REQUIRED IMPORTED_TARGET x11 xtst)
target_link_libraries(test_${topic} PRIVATE vstgui testsupportgui PkgConfig::X11TEST)
