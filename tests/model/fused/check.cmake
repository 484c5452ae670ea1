# No fused multiply-add in the built code: disassembles FILES (separated by |) with OBJDUMP and fails on any
# fused multiply-add instruction of x86-64 (vfmadd..., vfmsub..., vfnmadd..., vfnmsub..., on
# any register width) or aarch64 (fmadd, fmsub, fnmadd, fnmsub, fmla, fmls), naming the file,
# the function and the instruction. Each CANARY (separated by |), built with contraction on,
# must show one, or the check itself is broken. Where WIDE is given (a regular expression),
# the first file must show it: that the code the check covers holds that form (on x86-64,
# the AVX-512 variant's 512-bit registers).
#   cmake -DOBJDUMP=objdump "-DFILES=a.so|b.so" "-DCANARY=c.o|d.o" [-DWIDE=%zmm] -P check.cmake
string(REPLACE "|" ";" FILES "${FILES}")  # FILES comes separated by |
string(REPLACE "|" ";" CANARY "${CANARY}")
set(fused "[ \t](v?fn?m(add|sub)[0-9a-z]*|fml[as])[ \t]")

function(fused_in file out)
  execute_process(COMMAND ${OBJDUMP} -d ${file} OUTPUT_VARIABLE text RESULT_VARIABLE status
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d ${file} failed: ${error}")
  endif()
  set(found "")
  if(NOT text MATCHES "${fused}")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # One list element per line (brackets would hold lines together in a CMake list).
  string(REGEX REPLACE "[][;]" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(function "?")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
      set(function "${CMAKE_MATCH_1}")
    elseif(line MATCHES "${fused}")
      string(STRIP "${line}" line)
      list(APPEND found "${file}: in ${function}: ${line}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

foreach(object IN LISTS CANARY)
  fused_in(${object} canary)
  if(NOT canary)
    message(FATAL_ERROR "no fused multiply-add found in ${object}, which was built to hold one: "
                        "the check does not recognise this target's instructions")
  endif()
  list(GET canary 0 first)
  message("the check finds the canary's: ${first}")
endforeach()

if(WIDE)
  list(GET FILES 0 library)
  execute_process(COMMAND ${OBJDUMP} -d ${library} OUTPUT_VARIABLE text)
  string(REGEX MATCHALL "${WIDE}" wide "${text}")
  list(LENGTH wide count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${library} shows no '${WIDE}': the code this check should cover is not in it")
  endif()
  message("${library}: ${count} operands '${WIDE}', all checked below")
endif()

set(all "")
foreach(file IN LISTS FILES)
  fused_in(${file} found)
  list(APPEND all ${found})
endforeach()
list(LENGTH FILES count)
if(all)
  list(JOIN all "\n" report)
  message(FATAL_ERROR "fused multiply-add in the built code:\n${report}")
endif()
message("no fused multiply-add in ${count} files")
