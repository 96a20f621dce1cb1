# A second, unrelated instrument for the host tool to load.
add_library(testsynth MODULE ${CMAKE_CURRENT_LIST_DIR}/synth/testsynth.cpp ${PROJECT_SOURCE_DIR}/platform/vst2/vstplugmain.cpp)
target_link_libraries(testsynth PRIVATE vst2)
set_target_properties(testsynth PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
add_dependencies(test_${topic} testsynth)
target_compile_definitions(test_${topic} PRIVATE TESTSYNTH_PATH="$<TARGET_FILE:testsynth>")
# Editor sessions in a virtual X server (input through XTest), with the editor tests' data-folder
# rig (the real editor tells where its menus are).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOSTTOOLTEST_X11 REQUIRED IMPORTED_TARGET x11 xtst cairo)
target_link_libraries(test_${topic} PRIVATE zox2editor testsupportgui PkgConfig::HOSTTOOLTEST_X11)
target_sources(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/editorrig.cpp)
target_include_directories(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui)
add_dependencies(test_${topic} zox2skin)
