# What the Windows build of the core links, all from Debian: MinGW-w64's own Windows libraries,
# zlib for MinGW, Boost's headers (Boost.Regex is header-only since 1.76), SimpleIni's header and
# GoogleTest built from its sources. The Linux-only libraries are not looked for at all.
if(NOT WIN32)
  message(FATAL_ERROR "VENDRAL_WINDOWS_CORE builds for Windows: configure with -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()
set(VENDRAL_BUILD_GUI OFF CACHE BOOL "" FORCE)
include(WindowsPackaging)
include(DelayLoad)

set(VENDRAL_BOOST_INCLUDE_DIR "" CACHE PATH "Boost 1.76 or later: the folder holding boost/")
if(NOT EXISTS "${VENDRAL_BOOST_INCLUDE_DIR}/boost/regex.hpp")
  message(FATAL_ERROR "Boost's headers not found under VENDRAL_BOOST_INCLUDE_DIR ('${VENDRAL_BOOST_INCLUDE_DIR}'); "
                      "scripts/install-deps.sh windows unpacks them into build-windows/deps/")
endif()
add_library(Boost::regex INTERFACE IMPORTED)
# -isystem: warnings inside Boost are Boost's.
set_target_properties(Boost::regex PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${VENDRAL_BOOST_INCLUDE_DIR}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${VENDRAL_BOOST_INCLUDE_DIR}")

# SimpleIni is one header (used with SI_NO_CONVERSION, so no converter library); it is copied
# alone so that nothing else of the Linux include folder reaches the cross compiler. Debian's header
# keeps the template bodies behind SI_IMPLEMENTATION for its libsimpleini.a; the Windows build
# compiles the one instantiation the program uses from it.
set(VENDRAL_SIMPLEINI_HEADER /usr/include/SimpleIni.h CACHE FILEPATH "SimpleIni.h from libsimpleini-dev")
if(NOT EXISTS "${VENDRAL_SIMPLEINI_HEADER}")
  message(FATAL_ERROR "SimpleIni.h not found (${VENDRAL_SIMPLEINI_HEADER}); install libsimpleini-dev")
endif()
file(COPY "${VENDRAL_SIMPLEINI_HEADER}" DESTINATION "${PROJECT_BINARY_DIR}/simpleini")
file(WRITE "${PROJECT_BINARY_DIR}/simpleini/simpleini_implementation.cpp"
     "#define SI_NO_CONVERSION\n#define SI_IMPLEMENTATION\n#include <SimpleIni.h>\n"
     "template class CSimpleIniTempl<char, SI_GenericNoCase<char>, SI_ConvertA<char>>;\n")
add_library(vendral_simpleini STATIC "${PROJECT_BINARY_DIR}/simpleini/simpleini_implementation.cpp")
target_include_directories(vendral_simpleini SYSTEM PUBLIC "${PROJECT_BINARY_DIR}/simpleini")
add_library(PkgConfig::SIMPLEINI ALIAS vendral_simpleini)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

if(VENDRAL_BUILD_TESTS)
  set(VENDRAL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own CMake files define GTest::gtest, GTest::gtest_main and GTest::gmock.
  add_subdirectory(${VENDRAL_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
