# Configures the fuzz build with clang in a fresh folder and checks that every entry point is in
# it. Run by CTest: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCLANGXX=... -P fuzzbuild.cmake
file(REMOVE_RECURSE ${WORK_DIR})
get_filename_component(clang_dir ${CLANGXX} DIRECTORY)
find_program(CLANG_C NAMES clang clang-14 HINTS ${clang_dir} REQUIRED)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G Ninja -DCMAKE_CXX_COMPILER=${CLANGXX}
          -DCMAKE_C_COMPILER=${CLANG_C} -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT configured EQUAL 0)
  file(REMOVE_RECURSE ${WORK_DIR})
  message(FATAL_ERROR "The fuzz build does not configure with ${CLANGXX}:\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/build.ninja ninja)
file(REMOVE_RECURSE ${WORK_DIR})
foreach(n fuzz_datapacket fuzz_envelope fuzz_rowcodec fuzz_jsonobjects fuzz_serversession fuzz_httprequest
          fuzz_localtable)
  if(NOT ninja MATCHES "build fuzz/${n}:")
    message(FATAL_ERROR "The fuzz build has no ${n}:\n${out}")
  endif()
endforeach()
