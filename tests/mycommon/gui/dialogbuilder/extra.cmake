# The dialog builder lives in the GUI side of the common library.
if(TARGET mycommongui)
  target_link_libraries(test_${topic} PRIVATE mycommongui testsupportgui)
endif()
