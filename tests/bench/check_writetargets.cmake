# The tools that write files, pointed at a path where no ordinary file can
# be (a pipe, a folder that takes no files): each must end with exit 1 and
# say why on standard error, leave what is there as it was, and never wait
# on a message box or on a pipe's reader (every run has a time limit).
#   -DBIN_DIR=<folder of the programs> -DWORK_DIR=<scratch folder>

include(${CMAKE_CURRENT_LIST_DIR}/toolscratch.cmake)
file(MAKE_DIRECTORY "${WORK_DIR}/out")

set(failures "")
# refused(<pipe> <what stderr must say> <tool> <arguments...>): the pipe (a
# path below WORK_DIR, made first unless empty) is where the tool would
# write; it must stay a pipe.
function(refused pipe said tool)
  if(pipe)
    execute_process(COMMAND mkfifo "${WORK_DIR}/${pipe}" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "mkfifo ${pipe}: ${made}")
    endif()
  endif()
  execute_process(COMMAND ${env} "${BIN_DIR}/${tool}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc STREQUAL "1")
    string(APPEND failures "${tool} ${ARGN}: exit ${rc}, expected 1\n${err}\n")
  elseif(NOT err MATCHES "${said}")
    string(APPEND failures "${tool} ${ARGN}: stderr does not say \"${said}\":\n${err}\n")
  endif()
  if(pipe)
    execute_process(COMMAND test -p "${WORK_DIR}/${pipe}" RESULT_VARIABLE still)
    if(NOT still EQUAL 0)
      string(APPEND failures "${tool} ${ARGN}: ${pipe} is no longer a pipe\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Files of the tools' own.
refused(made.ofd "cannot write made\\.ofd: a pipe, not an ordinary file" tavro-make-sample made.ofd)
refused(long.ofd "cannot write long\\.ofd: a pipe, not an ordinary file"
  tavro-bench-view --write-long-document 2 long.ofd)
refused(out/sample-0.png "cannot write out/sample-0\\.png: a pipe, not an ordinary file"
  tavro-bench-render --out out sample.ofd)
refused(out/sample.txt "cannot write out/sample\\.txt: a pipe, not an ordinary file"
  tavro-bench-commands --text out sample.ofd)
# The program's own save, export and print, as the tools drive them: the
# program's reason.
refused(out/sample.ofd "目标是一个管道，不是普通文件。" tavro-bench-save --out out sample.ofd)
refused(out/export.pdf "目标是一个管道，不是普通文件。" tavro-bench-export --runs 1 --pdf out/export.pdf sample.ofd)
refused(out/print.pdf "cannot write out/print\\.pdf: a pipe, not an ordinary file"
  tavro-bench-print --runs 1 --pdf out/print.pdf sample.ofd)
# A folder that takes no files whoever asks, the superuser included: the
# PDF, printed aside and whole, is not put there.
if(EXISTS /proc/self)
  refused("" "cannot write /proc/tavro-print\\.pdf: "
    tavro-bench-print --runs 1 --pdf /proc/tavro-print.pdf sample.ofd)
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
