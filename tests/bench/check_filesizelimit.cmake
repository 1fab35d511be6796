# The tools that write files, run under a file size limit (ulimit -f) far
# below what they write: each must end with exit 1 and name the file it
# could not write, with the reason, on standard error; none may be ended by
# the limit's signal (SIGXFSZ) with its work half written.
#   -DBIN_DIR=<folder of the programs> -DWORK_DIR=<scratch folder>

# A small document to read, written without a limit.
include(${CMAKE_CURRENT_LIST_DIR}/toolscratch.cmake)

set(failures "")
# limited(<tool> <what stderr must say> <arguments...>): runs the tool with a
# limit of two blocks (1 or 2 KiB: the shell's block size).
function(limited tool said)
  execute_process(COMMAND ${env} sh -c "ulimit -f 2 && exec \"$0\" \"$@\"" "${BIN_DIR}/${tool}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc STREQUAL "1")
    string(APPEND failures "${tool} ${ARGN}: exit ${rc}, expected 1\n${err}\n")
  elseif(NOT err MATCHES "${said}")
    string(APPEND failures "${tool} ${ARGN}: stderr does not say \"${said}\":\n${err}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A file of the tool's own, written whole or not at all.
limited(tavro-make-sample "cannot write made/made\\.ofd: File too large" made/made.ofd)
limited(tavro-bench-view "cannot write long\\.ofd: File too large" --write-long-document 20 long.ofd)
limited(tavro-make-hostile "cannot write hostile/[^:]*\\.ofd: File too large" hostile)
# Pictures.
limited(tavro-bench-render "cannot write render/sample-0\\.png: File too large" --out render sample.ofd)
limited(tavro-bench-panels "cannot write shots/sample-[a-z]*\\.png: File too large" --shots shots sample.ofd)
# The program's own save and print paths, as the tools drive them: the
# program's message.
limited(tavro-bench-save "saved/sample\\.ofd\n文件超过了系统允许的大小" --out saved sample.ofd)
limited(tavro-bench-print "cannot write [^:]*out\\.pdf: missing or cut short" --pages 2 --runs 1)
# A PDF kept with --pdf is whole or not written: none cut short is left
# there, and a file that was there stays as it was.
limited(tavro-bench-print "cannot write printed/new\\.pdf: missing or cut short" --pages 2 --runs 1
  --pdf printed/new.pdf)
if(EXISTS "${WORK_DIR}/printed/new.pdf")
  string(APPEND failures "tavro-bench-print --pdf printed/new.pdf: a PDF cut short was left behind\n")
endif()
file(WRITE "${WORK_DIR}/printed/old.pdf" "kept")
limited(tavro-bench-print "cannot write printed/old\\.pdf: missing or cut short" --pages 2 --runs 1
  --pdf printed/old.pdf)
file(READ "${WORK_DIR}/printed/old.pdf" old_pdf)
if(NOT old_pdf STREQUAL "kept")
  string(APPEND failures "tavro-bench-print --pdf printed/old.pdf: the file there was changed\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
