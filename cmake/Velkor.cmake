# Shared build settings and the one helper that turns a folder into a library.

if((VELKOR_SANITIZE AND VELKOR_TSAN) OR (VELKOR_FUZZ AND (VELKOR_SANITIZE OR VELKOR_TSAN)))
  message(FATAL_ERROR "VELKOR_SANITIZE, VELKOR_TSAN and VELKOR_FUZZ cannot be combined: use a build folder for each")
endif()
# The fuzz build compiles the very libraries the client and the reference server are made of, with
# coverage for the fuzzer and ASan+UBSan (every UBSan report stops the run); the entry points in
# fuzz/ link the fuzzer runtime over them.
if(VELKOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELKOR_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELKOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELKOR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Columns and records are declared with designated initialisers that leave defaulted fields out.
set(VELKOR_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(VELKOR_WERROR)
  list(APPEND VELKOR_WARNINGS -Werror)
endif()

# velkor_module(<target> [WIDGETS] DEPS <targets...>)
# Builds every .cpp under the calling folder into a static library. The include roots are
# src/ (so "common/numbers.h") and the repository root (so "dbx/rowcodec.h", "appserver/store.h").
function(velkor_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  set(has_cpp FALSE)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    target_compile_options(${name} PRIVATE ${VELKOR_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# velkor_test(<target> DEPS <targets...>): every .cpp in the calling folder becomes one GoogleTest binary.
function(velkor_test name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${M_DEPS} GTest::gtest GTest::gmock)
  # A folder whose tests need an application object brings its own main.cpp.
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_options(${name} PRIVATE ${VELKOR_WARNINGS})
  target_compile_definitions(${name} PRIVATE VELKOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Each test carries its binary's name as a label, so a build that makes only some binaries
  # (the sanitizer builds) can run just theirs: ctest -L '^(test_dbx|test_common)$'.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name})
endfunction()
