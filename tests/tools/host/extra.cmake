# A second, unrelated instrument for the host tool to load.
add_library(testsynth MODULE ${CMAKE_CURRENT_LIST_DIR}/synth/testsynth.cpp ${PROJECT_SOURCE_DIR}/platform/vst2/vstplugmain.cpp)
target_link_libraries(testsynth PRIVATE vst2)
set_target_properties(testsynth PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
add_dependencies(test_${topic} testsynth)
target_compile_definitions(test_${topic} PRIVATE TESTSYNTH_PATH="$<TARGET_FILE:testsynth>")
