# Settings files that never end (pipes, devices) must not hang the loading.
set(test_timeout 600)
# The module's Audio Unit entries, opened through our Audio Unit layer's host.
target_link_libraries(test_${topic} PRIVATE autesthost)
