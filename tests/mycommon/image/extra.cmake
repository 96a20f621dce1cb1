target_link_libraries(test_${topic} PRIVATE myimagegui)
target_compile_definitions(test_${topic} PRIVATE TARGA_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/")
