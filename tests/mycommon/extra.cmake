# Each sub-folder tests one library folder of its own: tests/mycommon/<name>/*.cpp
# becomes test_mycommon_<name>, which its own extra.cmake sets up further
# (with the program's name in sub_test).
file(GLOB _mycommon_subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*)
foreach(_sub_dir ${_mycommon_subdirs})
  if(IS_DIRECTORY ${_sub_dir})
    get_filename_component(_sub_name ${_sub_dir} NAME)
    zox2_glob(_sub_sources ${_sub_dir}/*.cpp)
    if(_sub_sources)
      set(sub_test test_mycommon_${_sub_name})
      add_executable(${sub_test} ${_sub_sources})
      target_link_libraries(${sub_test} PRIVATE testsupport GTest::gtest_main)
      if(EXISTS ${_sub_dir}/extra.cmake)
        include(${_sub_dir}/extra.cmake)
      endif()
      gtest_discover_tests(${sub_test} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ZOX2_TEST_TMP=${PROJECT_BINARY_DIR}/testtmp")
    endif()
  endif()
endforeach()
