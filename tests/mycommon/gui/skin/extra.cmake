# The skin tests need the skin library and the generated default skin.
target_link_libraries(test_${topic} PRIVATE mycommongui)
add_dependencies(test_${topic} zox2skin)
target_compile_definitions(test_${topic} PRIVATE ZOX2_SKIN_DIR="${ZOX2_SKIN_DIR}/")
