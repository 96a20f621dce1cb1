# The 32-bit editor in its Audio Unit view, offscreen, with the editor tests'
# data-folder rig and the dialog tests' pointer helpers; the skin is made
# first (tsan.sh builds no more).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VARIANTPATTERNSTRESS_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(test_${topic} PRIVATE zox2auview autesthost testsupportgui PkgConfig::VARIANTPATTERNSTRESS_CAIRO)
target_sources(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui/editorrig.cpp)
target_include_directories(test_${topic} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/zox2/gui ${CMAKE_CURRENT_SOURCE_DIR}/zox2au/gui
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/zox2au/Dialogs)
add_dependencies(test_${topic} zox2skin)
