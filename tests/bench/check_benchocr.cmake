# tavro-bench-ocr takes relative paths from the folder it was started in,
# though it works in a folder of its own, and fails (exit 1) when it cannot
# write a result.
#   -DTOOL=<path of tavro-bench-ocr> -DWORK_DIR=<scratch folder>

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
  HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/home/.local/share XDG_CONFIG_HOME=${WORK_DIR}/home/.config)

# run(<folder> <expected exit> <arguments...>): sets out and err.
function(run folder expected)
  execute_process(COMMAND ${env} "${TOOL}" ${ARGN} WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc STREQUAL "${expected}")
    message(FATAL_ERROR "tavro-bench-ocr ${ARGN} in ${folder}: exit ${rc}, expected ${expected}\n${out}${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} was not written")
  endif()
endfunction()

# A relative --out: the scan made and its result land below the start folder.
run("${WORK_DIR}" 0 --chars 50 --pages 1 --out out)
expect_file("${WORK_DIR}/out/scan-1.ofd")
expect_file("${WORK_DIR}/out/scan-1.ocr.ofd")

# A relative file and a relative --out, from another folder.
run("${WORK_DIR}/out" 0 --chars 50 scan-1.ofd --out again)
expect_file("${WORK_DIR}/out/again/scan-1.ocr.ofd")

# A result that cannot be written (a folder stands where it would go).
file(MAKE_DIRECTORY "${WORK_DIR}/out/blocked/scan-1.ocr.ofd")
run("${WORK_DIR}/out" 1 --chars 50 --out blocked scan-1.ofd)
if(NOT err MATCHES "cannot write [^\n]*blocked/scan-1\\.ocr\\.ofd: ")
  message(FATAL_ERROR "a failed write was not reported:\n${err}")
endif()
message(STATUS "tavro-bench-ocr resolves relative paths and reports failed writes")
