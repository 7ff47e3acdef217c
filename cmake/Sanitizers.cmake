if(PLATEBENCH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Bounds checks in the standard library's containers and views.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
if(PLATEBENCH_FUZZ)  # coverage for libFuzzer in the project's libraries too
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Adds a libFuzzer target; its sources link the given libraries.
function(platebench_fuzzer name)
  cmake_parse_arguments(FZ "" "CORPUS" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${FZ_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${FZ_LIBRARIES})
  if(BUILD_TESTING)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME fuzz.${name}
      COMMAND ${name} -max_total_time=${PLATEBENCH_FUZZ_SECONDS} -rss_limit_mb=2048
              ${corpus} ${FZ_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
      TIMEOUT 0)
  endif()
endfunction()
