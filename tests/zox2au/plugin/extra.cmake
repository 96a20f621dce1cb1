# The module's Audio Unit entries, opened through our Audio Unit layer's host.
target_link_libraries(test_${topic} PRIVATE autesthost)
