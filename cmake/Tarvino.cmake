# Every library is made of the sources found in its folders, so adding a
# file to a subsystem never touches a shared list. Files named main_*.cpp are
# program entry points and stay out of the libraries.
function(tarvino_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "/main_[^/]*$")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_DIRS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_DIRS})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# A program from one main_*.cpp file.
function(tarvino_program name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# One test program per test folder, made of every *_test.cpp in it; CTest
# learns the single cases through gtest_discover_tests. Tests find built
# programs and fixtures through the two definitions below.
function(tarvino_tests name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;PREFIX" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarvino_test_support
                        GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TARVINO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TARVINO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(ARG_PREFIX)
    # Tests that must run in their own namespace (private System V IPC).
    add_test(NAME ${name} COMMAND ${ARG_PREFIX} $<TARGET_FILE:${name}>)
    # A whole program of server tests; on two cores under the sanitizers
    # it needs far longer than one case does.
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
