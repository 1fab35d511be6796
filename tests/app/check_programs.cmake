# The two programs from the outside: usage and options without a display,
# a start without one, and what each exports and needs at load time.
#   -DTAVRO=<path of tavro> -DTAVRO_SM2=<path of tavro-sm2>
# Each runs where no display is named.
function(run_program program expected_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                    ${program} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${expected_rc}")
    message(FATAL_ERROR "${program} ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

foreach(program "${TAVRO}" "${TAVRO_SM2}")
  run_program(${program} 0 --help)
  if(NOT out MATCHES "^Usage: tavro \\[FILE\\.\\.\\.\\]")
    message(FATAL_ERROR "${program} --help printed:\n${out}")
  endif()
  # The README's forms of a tavro:// address and every exit code it lists.
  foreach(line "tavro://https://host/doc.ofd&saveurl=https://host/upload" "tavro:///path/doc.ofd"
      "\n  0  " "\n  1  " "\n  2  " "\n  3  " "\n  4  " "\n  5  " "\n  6  ")
    string(FIND "${out}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${program} --help does not name \"${line}\":\n${out}")
    endif()
  endforeach()
  run_program(${program} 0 --version)
  if(NOT out MATCHES "^tavro [0-9]+\\.[0-9]+")
    message(FATAL_ERROR "${program} --version printed:\n${out}")
  endif()
  run_program(${program} 2 --no-such-option)
  if(NOT err MATCHES "unknown option --no-such-option")
    message(FATAL_ERROR "${program} with an unknown option said:\n${err}")
  endif()
  # Said in its own words, with the way out for tools; not Qt's abort.
  run_program(${program} 6 document.ofd)
  if(NOT err MATCHES "^tavro: no display to show the window on" OR NOT err MATCHES "QT_QPA_PLATFORM=offscreen")
    message(FATAL_ERROR "${program} without a display said:\n${err}")
  endif()
endforeach()

find_program(NM nm REQUIRED)
find_program(READELF readelf REQUIRED)
function(dynamic_symbols program result)
  execute_process(COMMAND ${NM} -D --defined-only ${program} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm -D ${program} failed")
  endif()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

# The SM2 library binds its own references to these in tavro-sm2.
dynamic_symbols("${TAVRO_SM2}" exported)
# The functions, and the binding's methods, virtual table and type
# information (mangled names; "nm -DC" shows them as ofd::Sm2::...).
foreach(symbol sm3 sm3_update _ZTVN3ofd3Sm2E _ZTIN3ofd3Sm2E
    _ZN3ofd3Sm210CreatePub2EPKc _ZN3ofd3Sm212CreateDigestEPKc _ZN3ofd3Sm210CreateSig2EPKc
    _ZN3ofd3Sm26VerifyEPvS1_S1_ _ZN3ofd3Sm25CloseEPv _ZN3ofd3Sm26z_loadEv)
  if(NOT exported MATCHES "[0-9a-f]+ [A-Z] ${symbol}\n")
    message(FATAL_ERROR "tavro-sm2 does not export ${symbol}")
  endif()
endforeach()
dynamic_symbols("${TAVRO}" exported)
if(exported MATCHES " T sm3\n| T sm3_update\n|N3ofd3Sm2")
  message(FATAL_ERROR "tavro exports what only tavro-sm2 should:\n${exported}")
endif()

# tavro-sm2 needs the SM2 library to start; tavro opens it later, if at all.
execute_process(COMMAND ${READELF} -d "${TAVRO_SM2}" OUTPUT_VARIABLE needed)
if(NOT needed MATCHES "\\(NEEDED\\)[^\n]*\\[libsm2\\.so\\]")
  message(FATAL_ERROR "tavro-sm2 is not linked against libsm2.so:\n${needed}")
endif()
execute_process(COMMAND ${READELF} -d "${TAVRO}" OUTPUT_VARIABLE needed)
if(needed MATCHES "libsm2")
  message(FATAL_ERROR "tavro is linked against libsm2.so")
endif()
