# The editor itself (not the form without one) with the editor tests' data-folder
# rig, its window offscreen; the skin is made first (tsan.sh builds no more).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PATTERNSTRESS_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(test_${topic} PRIVATE zox2editor testsupportgui PkgConfig::PATTERNSTRESS_CAIRO)
target_sources(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/editorrig.cpp)
target_include_directories(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui)
add_dependencies(test_${topic} zox2skin)
