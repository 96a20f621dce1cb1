target_link_libraries(test_${topic} PRIVATE aulayer autesthost testsupportlocks)
