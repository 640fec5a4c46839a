# Every library is made of the sources found in its folders, so adding a
# file to a subsystem never touches a shared list. Files named main_*.cpp are
# program entry points and stay out of the libraries.
function(tarvino_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;INCLUDE_ROOT" ${ARGN})
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT ${CMAKE_SOURCE_DIR}/src)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "/main_[^/]*$")
    list(APPEND sources ${found})
  endforeach()
  # Folders this library may include from: its own and those of every
  # library it links, transitively.
  set(folders ${ARG_DIRS})
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib})
      get_target_property(more ${lib} TARVINO_FOLDERS)
      if(more)
        list(APPEND folders ${more})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    add_custom_command(TARGET ${name} PRE_LINK
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/check_layering.py
              ${ARG_INCLUDE_ROOT} ${name} ${folders} -- ${ARG_DIRS}
      VERBATIM)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES TARVINO_FOLDERS "${folders}")
endfunction()

# A program from one main_*.cpp file.
function(tarvino_program name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# The exit status of a test that could not run on this machine, for a
# reason it printed (a namespace the machine refuses): CTest counts it as
# skipped, not failed.
set(TARVINO_SKIP_CODE 77)

# One test program per test folder, made of every *_test.cpp in it; CTest
# learns the single cases through gtest_discover_tests, which lists them
# after the build by running the program with no privilege. Tests find
# built programs and fixtures through the two definitions below.
#
# NAMESPACES ipc | mount ipc: the cases need private namespaces (their own
# System V IPC for the analyser's fixed keys, their own mounts). The program
# then enters them itself before its cases run (tests/support/
# main_in_namespaces.cpp), each case in a process and namespaces of its own,
# so the cases still run side by side; where the machine refuses one, every
# case is skipped with the reason. Such tests carry the label "namespaces".
function(tarvino_tests name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;NAMESPACES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(main GTest::gtest_main)
  set(properties TIMEOUT 600)
  if(ARG_NAMESPACES)
    foreach(kind IN LISTS ARG_NAMESPACES)
      if(NOT kind MATCHES "^(ipc|mount)$")
        message(FATAL_ERROR "${name}: NAMESPACES takes ipc and mount, not ${kind}")
      endif()
    endforeach()
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/main_in_namespaces.cpp)
    set(main GTest::gtest)
    list(APPEND properties LABELS namespaces
         SKIP_RETURN_CODE ${TARVINO_SKIP_CODE})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarvino_test_support
                        ${main} GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TARVINO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TARVINO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(ARG_NAMESPACES)
    list(JOIN ARG_NAMESPACES " " wanted)
    target_compile_definitions(${name} PRIVATE
      TARVINO_TEST_NAMESPACES="${wanted}"
      TARVINO_SKIP_CODE=${TARVINO_SKIP_CODE})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
