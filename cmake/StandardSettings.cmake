# One INTERFACE target carries the language standard, warnings and sanitizer switches.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

set(VENDRAL_SANITIZE "" CACHE STRING "Sanitizers to build with: address;undefined or thread")
option(VENDRAL_WARNINGS_AS_ERRORS "Treat warnings as errors" OFF)

add_library(vendral_options INTERFACE)
target_compile_options(vendral_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
target_compile_definitions(vendral_options INTERFACE _GLIBCXX_ASSERTIONS)
# GCC 12 at -O3 reports -Wrestrict inside std::string's own code (GCC bug 105329), not in ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vendral_options INTERFACE -Wno-restrict)
endif()
if(VENDRAL_WARNINGS_AS_ERRORS)
  target_compile_options(vendral_options INTERFACE -Werror)
endif()
if(VENDRAL_SANITIZE)
  string(REPLACE ";" "," _vendral_sanitizers "${VENDRAL_SANITIZE}")
  # Sanitizer instrumentation makes GCC's flow analysis report maybe-uninitialized inside the
  # standard library (std::regex, std::function); those are not findings about our code.
  target_compile_options(vendral_options INTERFACE -fsanitize=${_vendral_sanitizers} -fno-omit-frame-pointer
                                                   -Wno-maybe-uninitialized)
  target_link_options(vendral_options INTERFACE -fsanitize=${_vendral_sanitizers})
endif()
if(VENDRAL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VENDRAL_FUZZ needs clang++ (libFuzzer); scripts/fuzz.sh configures it")
  endif()
  # Every library is instrumented for coverage and checked by AddressSanitizer and UBSan; the fuzz
  # targets link libFuzzer's driver themselves.
  target_compile_options(vendral_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(vendral_options INTERFACE -fsanitize=address,undefined)
endif()
