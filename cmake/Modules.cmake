# nolvar_module(name DEPS ...): the static library nolvar_<name> from <name>/*.cpp (an entry
# point named main.cpp stays out), and, when <name>/tests/*.cpp exist, the test program
# <name>_tests registered with CTest, linked with the shared test support (nolvar_testing, whose
# main runs the tests). New files are picked up without editing this file. EXCLUDE names sources
# of the folder that the library takes from elsewhere (an object library among its DEPS).
set(NOLVAR_WARNINGS -Wall -Wextra)
# GCC 12 reports -Wrestrict inside std::string's own code at -O2 for plain concatenations
# (a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND NOLVAR_WARNINGS -Wno-restrict)
endif()
# GCC's flow warnings misfire on instrumented library code (std::function, std::optional) in the
# sanitizer build; the Release build keeps them.
if(NOLVAR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND NOLVAR_WARNINGS -Wno-maybe-uninitialized -Wno-stringop-overflow)
endif()

function(nolvar_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(excluded ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${name}/${excluded})
  endforeach()
  if(srcs)
    add_library(nolvar_${name} STATIC ${srcs})
    target_include_directories(nolvar_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(nolvar_${name} PUBLIC ${M_DEPS})
    target_compile_options(nolvar_${name} PRIVATE ${NOLVAR_WARNINGS})
  else()
    add_library(nolvar_${name} INTERFACE)
    target_include_directories(nolvar_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(nolvar_${name} INTERFACE ${M_DEPS})
  endif()

  if(NOT NOLVAR_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE nolvar_${name} nolvar_testing GTest::gtest)
  target_compile_options(${name}_tests PRIVATE ${NOLVAR_WARNINGS})
  target_compile_definitions(${name}_tests PRIVATE
    NOLVAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NOLVAR_TEST_DATA="${PROJECT_SOURCE_DIR}/${name}/tests/data")
  # The timeout only catches a hang: the sanitizer build runs the child-process bounds six times
  # slower, and a 2-core machine runs them side by side, so it gets more room.
  set(test_timeout 600)
  if(NOLVAR_SANITIZE)
    set(test_timeout 1800)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${test_timeout})
endfunction()
