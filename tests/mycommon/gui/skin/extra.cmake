# The skin tests need the skin library, the generated default skin, the
# preview tool and pictures written by another library.
target_link_libraries(test_${topic} PRIVATE mycommongui testsupportgui)
add_dependencies(test_${topic} zox2skin skinpreview)
zox2_program_command(_skinpreview_command skinpreview)
target_compile_definitions(test_${topic} PRIVATE ZOX2_SKIN_DIR="${ZOX2_SKIN_DIR}/"
                                                 ZOX2_SKINPREVIEW_COMMAND="${_skinpreview_command}")
