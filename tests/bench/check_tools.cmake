# Runs every program found in the build's bin folder and checks the tools'
# command-line convention:
#   --help          the usage on standard output, exit 0, each option of its
#                   first line told of below it
#   a bad option    the usage on standard error, exit 2
#   a missing file  the reason on standard error, exit non-zero
#   a garbage file  the reason on standard error, exit non-zero
# --help and a bad option are given without any display, so a program that
# makes its application object before it reads its arguments fails here.
# Every run has a time limit: a message box that nobody answers is a hang.
#   -DBIN_DIR=<folder of the programs> -DWORK_DIR=<scratch folder>

# Programs whose file cases differ from "the operands are files to read".
#   gui: the window would report a bad file in a box; only the options run.
#   output: the operand is written, so a garbage file would be overwritten;
#           a missing folder of it must be made instead.
set(kind_tavro gui)
set(kind_tavro-sm2 gui)
set(kind_tavro-make-sample output)
# The same program as tavro, linked another way: its usage names tavro.
set(usage_name_tavro-sm2 tavro)

set(limit 120)
set(failures "")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
string(REPEAT "this is no OFD package\n" 100 garbage_text)
set(garbage "${WORK_DIR}/garbage.ofd")
file(WRITE "${garbage}" "${garbage_text}")
# What a tool that reads standard input gets (a PIN): no run waits for a
# terminal.
set(stdin "${WORK_DIR}/stdin.txt")
file(WRITE "${stdin}" "123456\n")
# Below a plain file: it can neither be read nor be made.
set(missing "${WORK_DIR}/garbage.ofd/missing.ofd")

set(private_home HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/home/.local/share
  XDG_CONFIG_HOME=${WORK_DIR}/home/.config XDG_CACHE_HOME=${WORK_DIR}/home/.cache)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
  ${private_home})
set(offscreen ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
  ${private_home})

# run_case(<program> <case> <command...>): runs the command; sets rc, out, err.
macro(run_case program case)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    INPUT_FILE "${stdin}" TIMEOUT ${limit} WORKING_DIRECTORY "${WORK_DIR}")
  set(where "${program} (${case})")
endmacro()

macro(fail text)
  string(APPEND failures "${where}: ${text}\n--- stdout:\n${out}--- stderr:\n${err}\n")
endmacro()

# A run that must fail and say why.
macro(expect_failure)
  if(NOT rc MATCHES "^[1-9][0-9]*$")
    fail("exit ${rc}, expected a failure")
  elseif(err STREQUAL "")
    fail("no reason on standard error")
  endif()
endmacro()

# The program and the tools: tavro and tavro-*, nothing with a suffix.
file(GLOB programs LIST_DIRECTORIES false "${BIN_DIR}/tavro" "${BIN_DIR}/tavro-*")
list(FILTER programs EXCLUDE REGEX "/[^/]*\\.[^/]*$")
list(LENGTH programs count)
if(count LESS 3)
  message(FATAL_ERROR "found ${count} programs in ${BIN_DIR}: is everything built?")
endif()

foreach(path ${programs})
  get_filename_component(name "${path}" NAME)
  set(kind "${kind_${name}}")
  set(usage_name "${name}")
  if(DEFINED usage_name_${name})
    set(usage_name "${usage_name_${name}}")
  endif()

  run_case(${name} "--help" ${no_display} "${path}" --help)
  if(NOT rc STREQUAL "0")
    fail("exit ${rc}, expected 0")
  elseif(NOT out MATCHES "^[Uu]sage: ${usage_name}[ \n]")
    fail("the usage is not on standard output")
  else()
    # Every option of the usage line is told of below it.
    string(REGEX MATCH "^[^\n]*" usage_line "${out}")
    string(LENGTH "${usage_line}" usage_length)
    string(SUBSTRING "${out}" ${usage_length} -1 usage_rest)
    string(REGEX MATCHALL "--[a-z0-9-]+" usage_options "${usage_line}")
    foreach(option IN LISTS usage_options)
      string(FIND "${usage_rest}" "${option}" at)
      if(at EQUAL -1)
        fail("--help names ${option} only in its usage line")
      endif()
    endforeach()
  endif()

  run_case(${name} "bad option" ${no_display} "${path}" --no-such-option)
  if(NOT rc STREQUAL "2")
    fail("exit ${rc}, expected 2")
  elseif(NOT err MATCHES "[Uu]sage: ${usage_name}[ \n]")
    fail("the usage is not on standard error")
  endif()

  if(kind STREQUAL "gui")
    continue()
  endif()

  run_case(${name} "missing file" ${offscreen} "${path}" "${missing}")
  expect_failure()

  if(kind STREQUAL "output")
    set(made "${WORK_DIR}/${name}/new folder/out.ofd")
    run_case(${name} "missing output folder" ${offscreen} "${path}" "${made}")
    if(NOT rc STREQUAL "0" OR NOT EXISTS "${made}")
      fail("exit ${rc}; the folder of ${made} was not made and written")
    endif()
    continue()
  endif()

  run_case(${name} "garbage file" ${offscreen} "${path}" "${garbage}")
  expect_failure()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${count} programs keep the convention")
