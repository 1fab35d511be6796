# Installs tavro into a fresh prefix and checks it there: the program runs
# from its bin/ folder and finds the SM2 library in lib/ beside it; the
# desktop's own tools validate the launcher, and the MIME database built
# from our package maps *.ofd to application/ofd.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()

set(program "${PREFIX}/bin/tavro")
foreach(f "${program}" "${PREFIX}/lib/libsm2.so")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND "${program}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^tavro ")
  message(FATAL_ERROR "the installed program does not run: ${rc}\n${out}")
endif()
# The SM2 library is opened by name at the first verification, through the
# program's run path.
find_program(readelf readelf REQUIRED)
execute_process(COMMAND ${readelf} -d "${program}" OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*\\$ORIGIN/\\.\\./lib")
  message(FATAL_ERROR "the installed program does not look for libraries in ../lib:\n${dynamic}")
endif()

set(desktop "${PREFIX}/share/applications/tavro.desktop")
foreach(f "${desktop}" "${PREFIX}/share/mime/packages/tavro.xml"
          "${PREFIX}/share/icons/hicolor/scalable/apps/tavro.svg")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

find_program(validate desktop-file-validate REQUIRED)
execute_process(COMMAND ${validate} "${desktop}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop entry not valid:\n${out}")
endif()
file(READ "${desktop}" entry)
if(NOT entry MATCHES "\nMimeType=([^\n]*;)?application/ofd;")
  message(FATAL_ERROR "desktop entry does not claim application/ofd")
endif()

find_program(updateMime update-mime-database REQUIRED)
execute_process(COMMAND ${updateMime} "${PREFIX}/share/mime" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed:\n${out}")
endif()
file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX "application/ofd")
if(NOT globs MATCHES "application/ofd:\\*\\.ofd")
  message(FATAL_ERROR "*.ofd is not mapped to application/ofd: ${globs}")
endif()
file(STRINGS "${PREFIX}/share/mime/subclasses" parents REGEX "^application/ofd ")
if(NOT parents MATCHES "application/ofd application/zip")
  message(FATAL_ERROR "application/ofd is not a kind of ZIP: ${parents}")
endif()
