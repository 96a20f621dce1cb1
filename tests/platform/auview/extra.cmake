# The pane in a window on a virtual X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(AUVIEWTEST_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(test_${topic} PRIVATE aucarbonview autesthost testsupportgui PkgConfig::AUVIEWTEST_X11)
