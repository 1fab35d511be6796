# What the checks of the tools' writes start from: WORK_DIR emptied, with a
# home folder of its own, `env`, the command prefix that runs a tool
# offscreen in it without any display, and the sample document
# WORK_DIR/sample.ofd for the tools to read.
#   include(toolscratch.cmake) after -DBIN_DIR=... -DWORK_DIR=...

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
  HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/home/.local/share XDG_CONFIG_HOME=${WORK_DIR}/home/.config
  XDG_CACHE_HOME=${WORK_DIR}/home/.cache)

execute_process(COMMAND ${env} "${BIN_DIR}/tavro-make-sample" "${WORK_DIR}/sample.ofd"
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tavro-make-sample: exit ${rc}\n${err}")
endif()
