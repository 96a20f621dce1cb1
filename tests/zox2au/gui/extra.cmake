# The 32-bit editor, offscreen and in windows on a virtual X server, with the
# 64-bit editor tests' data-folder rig, host window and pointer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VARIANTEDITORTEST_X11 REQUIRED IMPORTED_TARGET x11 xtst cairo)
target_link_libraries(test_${topic} PRIVATE zox2auview autesthost testsupportgui PkgConfig::VARIANTEDITORTEST_X11)
target_sources(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/editorrig.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/hostwindow.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/pointerrig.cpp)
target_include_directories(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui)
add_dependencies(test_${topic} zox2skin)
