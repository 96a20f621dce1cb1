# The skin tests need the skin library (which needs the GUI toolkit) and the
# generated default skin; without the toolkit only the folder listing is tested.
if(TARGET mycommongui)
  target_link_libraries(test_skin PRIVATE mycommongui)
  add_dependencies(test_skin zox2skin)
  add_dependencies(test_skin skinpreview)
  target_compile_definitions(test_skin PRIVATE ZOX2_SKIN_DIR="${ZOX2_SKIN_DIR}/"
                                               ZOX2_SKINPREVIEW_PATH="$<TARGET_FILE:skinpreview>")
else()
  get_target_property(_skin_test_sources test_skin SOURCES)
  list(FILTER _skin_test_sources EXCLUDE REGEX "skin[^/]*_test\\.cpp$")
  set_property(TARGET test_skin PROPERTY SOURCES ${_skin_test_sources})
endif()
