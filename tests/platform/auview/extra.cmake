target_link_libraries(test_${topic} PRIVATE aucarbonview autesthost)
