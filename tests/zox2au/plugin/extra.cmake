# Settings files that never end (pipes, devices) must not hang the loading.
set(test_timeout 600)
