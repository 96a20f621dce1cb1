target_link_libraries(test_${topic} PRIVATE mycommonspare testsupportgui)
