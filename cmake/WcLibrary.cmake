# wc_library(<folder> [DEPS <targets...>])
# One static library per folder, named wc_<folder>, built from every .cpp below
# the folder. Headers are included from the repository root:
#   #include "platform/text.h"
function(wc_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    # A folder whose code is all in headers so far.
    add_library(wc_${folder} INTERFACE)
    target_include_directories(wc_${folder} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(wc_${folder} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(wc_${folder} STATIC ${sources})
  target_include_directories(wc_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(wc_${folder} PRIVATE -Wall -Wextra)
  target_link_libraries(wc_${folder} PUBLIC ${ARG_DEPS})
endfunction()

# wc_tests(<folder> [DEPS <targets...>])
# One GoogleTest executable per test folder, from every .cpp in it.
function(wc_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_compile_options(${folder}_tests PRIVATE -Wall -Wextra)
  target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${folder}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${folder}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "WC_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
