add_dependencies(test_tools rawtoheader)
target_compile_definitions(test_tools PRIVATE RAWTOHEADER_PATH="$<TARGET_FILE:rawtoheader>")
