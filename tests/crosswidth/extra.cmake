# The other width's programs run here directly: it is the 64-bit build.
target_compile_definitions(test_${topic} PRIVATE
  ZOX2_OTHER_HOST_COMMAND="'${ZOX2_OTHER_WIDTH_BUILD}/tools/zox2-host'"
  ZOX2_OTHER_SO_PATH="${ZOX2_OTHER_WIDTH_BUILD}/source/zox2/zox2.so"
  ZOX2AU_OTHER_SO_PATH="${ZOX2_OTHER_WIDTH_BUILD}/source/zox2au/zox2au.so"
  ZOX2_OTHER_WAVETABLES="${ZOX2_OTHER_WIDTH_BUILD}/Data")
