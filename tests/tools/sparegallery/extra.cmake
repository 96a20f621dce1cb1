target_link_libraries(test_${topic} PRIVATE sparegallerylib testsupportgui)
add_dependencies(test_${topic} sparegallery)
target_compile_definitions(test_${topic} PRIVATE SPAREGALLERY_PATH="$<TARGET_FILE:sparegallery>")
