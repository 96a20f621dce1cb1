target_link_libraries(test_${topic} PRIVATE zox2auunit autesthost testsupportlocks)
