# tavro-bench-commands --find: for each document and word, the search as
# the search field runs it, one line "<file> TAB find TAB <word> TAB <hits>
# TAB <page of the first hit, 0 if none>", in the order the words were given.
#   -DTOOL=<path of tavro-bench-commands> -DWORK_DIR=<scratch folder>

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
  HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/home/.local/share XDG_CONFIG_HOME=${WORK_DIR}/home/.config)

# Two pages of 40 lines "第<page>页第<line>行 tavro text line 文本".
execute_process(COMMAND ${env} "${TOOL}" --make-pages 2 --find 第2页第3行 --find "tavro text" --find 不在此文件中
  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "tavro-bench-commands --find: exit ${rc}\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]*\tfind\t[^\n]*" found "${out}")
string(REGEX REPLACE "[^;\t]*\tfind\t" "" found "${found}")
set(expected "第2页第3行\t1\t2;tavro text\t80\t1;不在此文件中\t0\t0")
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "tavro-bench-commands --find gave\n${found}\nexpected\n${expected}\n--- output:\n${out}${err}")
endif()
message(STATUS "tavro-bench-commands --find counts the hits and names the first hit's page")
