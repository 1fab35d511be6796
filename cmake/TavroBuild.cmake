# Build speed: ccache when present (set up so a fresh clone in another folder
# still hits the cache) and one lean precompiled header shared by every target.

find_program(TAVRO_CCACHE ccache)
if(TAVRO_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TAVRO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# The most used Qt headers; whole modules would make every build slower.
set(TAVRO_PCH_HEADERS
  <QString> <QByteArray> <QList> <QHash> <QMap> <QVector>
  <QSharedPointer> <QObject> <QDebug> <QRectF> <QColor> <QPainter>)

# A library and an executable carry different position-independence flags,
# so each kind gets its own header to reuse.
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

function(tavro_setup_pch)
  tavro_write_if_changed(${CMAKE_BINARY_DIR}/pch/pch_lib.cpp "// precompiled header holder\n")
  tavro_write_if_changed(${CMAKE_BINARY_DIR}/pch/pch_exe.cpp "int main() { return 0; }\n")
  add_library(tavro_pch_lib STATIC ${CMAKE_BINARY_DIR}/pch/pch_lib.cpp)
  target_link_libraries(tavro_pch_lib PRIVATE tavro_qt)
  target_precompile_headers(tavro_pch_lib PRIVATE ${TAVRO_PCH_HEADERS})
  add_executable(tavro_pch_exe ${CMAKE_BINARY_DIR}/pch/pch_exe.cpp)
  target_link_libraries(tavro_pch_exe PRIVATE tavro_qt)
  if(TARGET Qt5::Test)
    target_link_libraries(tavro_pch_exe PRIVATE Qt5::Test)
  endif()
  target_precompile_headers(tavro_pch_exe PRIVATE ${TAVRO_PCH_HEADERS})
endfunction()

# tavro_library(name SOURCES ...): a static library of ours.
function(tavro_library name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tavro_qt)
  target_precompile_headers(${name} REUSE_FROM tavro_pch_lib)
endfunction()

# tavro_executable(name [TEST] SOURCES ...): an executable of ours. Tests
# share the executables' precompiled header (it carries Qt Test's flags);
# the few program executables are thin and go without.
function(tavro_executable name)
  cmake_parse_arguments(A "TEST" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tavro_qt)
  if(A_TEST)
    target_precompile_headers(${name} REUSE_FROM tavro_pch_exe)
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
function(tavro_runpath_to_lib target)
  set(_rsp ${CMAKE_BINARY_DIR}/runpath-to-lib.rsp)
  tavro_write_if_changed(${_rsp} "-Wl,-rpath,$ORIGIN/../lib\n")
  target_link_options(${target} INTERFACE "@${_rsp}")
endfunction()
