# The reference model renders minutes of audio: its own code is optimised.
target_compile_options(test_${topic} PRIVATE -O2)
