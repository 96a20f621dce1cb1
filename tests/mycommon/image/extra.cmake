target_link_libraries(${sub_test} PRIVATE myimagegui)
target_compile_definitions(${sub_test} PRIVATE TARGA_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/")
