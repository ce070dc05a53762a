# quorvel_library(NAME [SOURCES file...] [EXCLUDE file...] [NO_GLOB] [DEPS dep...])
# One static library made, by default, of every .cpp file in the folder.
# SOURCES adds files the glob does not see: generated ones (parser and
# scanner output in the build tree, given by full path) or, with NO_GLOB, the
# only files of a library that shares its folder with another. EXCLUDE takes
# files out of the glob (those that belong to the other library of the
# folder); relative names are taken from the current source folder.
# A library without compiled sources is an interface library that still
# carries its include paths and dependencies, so code can link it before it
# has files of its own.
# Includes are written from the source root (<util/irep.h>); the build root is
# exported too, so generated headers are included the same way
# (<ansi-c/ansi_c_y.tab.h> for a file generated in the build's ansi-c/).
function(quorvel_library name)
  cmake_parse_arguments(ARG "NO_GLOB" "" "SOURCES;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  if(NOT ARG_NO_GLOB)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(file ${ARG_EXCLUDE})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(REMOVE_ITEM sources ${file})
  endforeach()
  foreach(file ${ARG_SOURCES})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${file})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cc|cpp)$")
  if(NOT compiled)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# quorvel_test_folder(NAME DEPS LIB... [SLOW PATTERN...])
# One GoogleTest program per tests/ folder, made of every .cpp file in it,
# each test registered with CTest on its own so it runs in a fresh process
# (interning order is process-wide state). Tests whose full names match a
# SLOW pattern (GoogleTest filter syntax, `*` for any text) carry the CTest
# label "slow", so that `ctest -LE slow` leaves them out of a quick run.
function(quorvel_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    QUORVEL_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
    QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_SLOW)
    list(JOIN ARG_SLOW ":" slow)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${slow}"
      PROPERTIES TIMEOUT 300 LABELS slow)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${slow}"
      PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
