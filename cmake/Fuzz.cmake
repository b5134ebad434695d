# The fuzz build (VELMORA_FUZZ=ON): the core and the fuzz targets only, built with clang under
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer. The core is instrumented for
# coverage; only the targets link libFuzzer's main. `make fuzz` configures, builds and runs it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
add_subdirectory(core)
add_subdirectory(fuzz)
