# Connections to a virtual X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OWNX11TEST REQUIRED IMPORTED_TARGET x11)
target_link_libraries(test_${topic} PRIVATE ownx11 testsupportgui PkgConfig::OWNX11TEST)
