add_dependencies(test_tools_rawtoheader rawtoheader)
target_compile_definitions(test_tools_rawtoheader PRIVATE RAWTOHEADER_PATH="$<TARGET_FILE:rawtoheader>")
