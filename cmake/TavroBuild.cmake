# Build speed: ccache when present (set up so a fresh clone in another folder
# still hits the cache), one lean precompiled header shared by every library
# and one with Qt Test for the tests, libraries compiled in batches of
# sources (unity build), and tests compiled without optimisation and linked
# by gold (by lld with the sanitizers).

find_program(TAVRO_CCACHE ccache)
if(TAVRO_CCACHE)
  # ccache writes the paths below its base folder relative to the build
  # folder, so that they hash alike wherever the folders are: the base is
  # the folder that holds both the sources and the build (scripts/build.sh
  # reaches the sources through the link s/ in the build folder, which makes
  # that the build folder itself), else the sources.
  set(_base ${CMAKE_SOURCE_DIR})
  string(FIND "${CMAKE_SOURCE_DIR}/" "${CMAKE_BINARY_DIR}/" _within)
  if(_within EQUAL 0)
    set(_base ${CMAKE_BINARY_DIR})
  endif()
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${_base}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TAVRO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
# __FILE__ names a source by its path in the repository (a batch of the
# unity build includes its sources by their full paths), so that an object
# does not depend on where the sources are.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
endif()

# The most used Qt headers; whole modules would make every build slower.
set(TAVRO_PCH_HEADERS
  <QString> <QByteArray> <QList> <QHash> <QMap> <QVector>
  <QSharedPointer> <QObject> <QDebug> <QRectF> <QColor> <QPainter>)
# Every test includes Qt Test, the largest part of what a test compiles.
set(TAVRO_TEST_PCH_HEADERS ${TAVRO_PCH_HEADERS} <QtTest>)

# A library's sources are compiled in batches of eight, one compiler run per
# batch: the headers every source includes are read once per batch, which
# makes a cold build of the libraries several times cheaper. A source whose
# file-local names (anonymous namespace, static) are spelled like another
# file's of the same library does not compile in one batch with it; keep it
# apart in its folder's CMakeLists:
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# -DTAVRO_UNITY_BUILD=OFF compiles every source on its own.
option(TAVRO_UNITY_BUILD "Compile the libraries' sources in batches (unity build)" ON)
set(TAVRO_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

# The tests' own sources: no optimisation (the product code they test is
# compiled in the libraries with the build's flags), so a test compiles in
# half the time.
set(TAVRO_TEST_COMPILE_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(TAVRO_TEST_COMPILE_OPTIONS -O0)
endif()
# The tests are linked by gold where the compiler can use it: each test links
# the static libraries it needs, and gold does that several times faster than
# the default linker. The programs keep the default linker. With clang's
# sanitizers (TAVRO_BUILD_FUZZ) gold warns of every local symbol in the
# sanitizer runtime's list of exports: those tests are linked by lld where
# clang can use it, else by the default linker.
set(TAVRO_TEST_LINK_OPTIONS "")
include(CheckCXXSourceCompiles)
set(_test_linker gold)
if(TAVRO_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_test_linker lld)
endif()
string(TOUPPER ${_test_linker} _linker_name)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${_test_linker})
check_cxx_source_compiles("int main() { return 0; }" TAVRO_HAVE_${_linker_name})
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(TAVRO_HAVE_${_linker_name})
  set(TAVRO_TEST_LINK_OPTIONS -fuse-ld=${_test_linker})
endif()

# Writes the file only when its content changes: a new time stamp at every
# configure would rebuild what depends on it.
function(tavro_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# The precompiled headers are made by two object libraries that nothing
# links: no helper program lands beside the programs in bin/. The tests'
# header is compiled with their flags (Qt Test's, no optimisation).
function(tavro_setup_pch)
  tavro_write_if_changed(${CMAKE_BINARY_DIR}/pch/pch_holder.cpp "// precompiled header holder\n")
  add_library(tavro_pch_lib OBJECT ${CMAKE_BINARY_DIR}/pch/pch_holder.cpp)
  target_link_libraries(tavro_pch_lib PRIVATE tavro_qt)
  target_precompile_headers(tavro_pch_lib PRIVATE ${TAVRO_PCH_HEADERS})
  if(TARGET Qt5::Test)
    add_library(tavro_pch_test OBJECT ${CMAKE_BINARY_DIR}/pch/pch_holder.cpp)
    target_link_libraries(tavro_pch_test PRIVATE tavro_qt Qt5::Test)
    target_compile_options(tavro_pch_test PRIVATE ${TAVRO_TEST_COMPILE_OPTIONS})
    target_precompile_headers(tavro_pch_test PRIVATE ${TAVRO_TEST_PCH_HEADERS})
  endif()
endfunction()

# tavro_library(name SOURCES ...): a static library of ours.
function(tavro_library name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tavro_qt)
  target_precompile_headers(${name} REUSE_FROM tavro_pch_lib)
  if(TAVRO_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVRO_UNITY_BUILD_BATCH_SIZE})
    # A type of a file's anonymous namespace is one of its own classes'
    # member: in a batch the file is an included one, which GCC would warn
    # about as if it were a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# tavro_executable(name [TEST] SOURCES ...): an executable of ours. Tests
# share the tests' precompiled header and flags; the few program executables
# are thin and go without.
function(tavro_executable name)
  cmake_parse_arguments(A "TEST" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tavro_qt)
  if(TAVRO_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Leaks that are the system libraries' own are not reported.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/common/sanitizerdefaults.cpp)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/common/sanitizerdefaults.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(A_TEST)
    target_link_libraries(${name} PRIVATE Qt5::Test)
    target_compile_options(${name} PRIVATE ${TAVRO_TEST_COMPILE_OPTIONS})
    target_link_options(${name} PRIVATE ${TAVRO_TEST_LINK_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM tavro_pch_test)
    # A test's moc output is included by its source, so the generated file
    # that would collect it is empty: not worth loading the header for.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  elseif(TAVRO_PROGRAM_ALLOCATOR)
    # The programs (and the bench tools, which measure what they do) take
    # the allocator and its settings; the tests keep the C library's.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/common/allocatorsettings.c)
    # Kept even where the linker drops libraries the program's own code
    # calls nothing of: the allocator stands in for the C library's for
    # every library the program loads.
    target_link_libraries(${name} PRIVATE "-Wl,--push-state,--no-as-needed" ${TAVRO_PROGRAM_ALLOCATOR}
                          "-Wl,--pop-state")
  endif()
endfunction()

# tavro_runpath_to_lib(target): every program that links `target` gets a run
# path to the lib/ folder beside its bin/ folder, where the build and the
# installation put the libraries opened at run time by name (the SM2 library,
# the OCR engine). The option goes through a response file because "$ORIGIN"
# does not survive the escaping of link options on its way through the build
# tool and the shell.
function(tavro_write_runpath_to_lib)
  tavro_write_if_changed(${CMAKE_BINARY_DIR}/runpath-to-lib.rsp "-Wl,-rpath,$ORIGIN/../lib\n")
endfunction()
function(tavro_runpath_to_lib target)
  tavro_write_runpath_to_lib()
  target_link_options(${target} INTERFACE "@${CMAKE_BINARY_DIR}/runpath-to-lib.rsp")
endfunction()
