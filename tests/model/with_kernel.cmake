# Runs COMMAND (separated by |) with RINGMECH_KERNEL=VARIANT and requires it to succeed, to
# print EXPECT (a regular expression) on standard output and nothing on standard error (the
# setting followed, no warning), or with STDERR given, standard error matching that regular
# expression as a whole (the setting ignored, with its warning). Without STDERR, a variant
# this machine does not run is a visible skip: KERNEL_VARIANT (tests/tools/kernel_variant)
# lists the available ones. EMULATOR (separated by |, may be empty) runs both programs in a
# cross build.
#   cmake -DKERNEL_VARIANT=kernel_variant -DVARIANT=avx2 "-DCOMMAND=golden|--check|FILE"
#         "-DEXPECT=chosen here: avx2," [-DEMULATOR=qemu-aarch64|-L|/sysroot] -P with_kernel.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} ${KERNEL_VARIANT} OUTPUT_VARIABLE offered RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT offered MATCHES "available:([a-z0-9 ]*)\\)")
  message(FATAL_ERROR "${KERNEL_VARIANT} failed (${status}): ${offered}")
endif()
separate_arguments(available UNIX_COMMAND "${CMAKE_MATCH_1}")
if(NOT DEFINED STDERR AND NOT VARIANT IN_LIST available)
  message("SKIPPED: the ${VARIANT} kernel is not built for or not supported by this CPU (${offered})")
  return()
endif()
string(REPLACE "|" ";" COMMAND "${COMMAND}")
set(ENV{RINGMECH_KERNEL} ${VARIANT})
execute_process(COMMAND ${EMULATOR} ${COMMAND} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "RINGMECH_KERNEL=${VARIANT}: the command failed (${status}): ${err}")
endif()
if(DEFINED STDERR)
  message("${err}")
  if(NOT err MATCHES "^${STDERR}$")
    message(FATAL_ERROR "RINGMECH_KERNEL=${VARIANT}: standard error is not '${STDERR}'")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "RINGMECH_KERNEL=${VARIANT}: standard error was not empty: ${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "RINGMECH_KERNEL=${VARIANT}: the output does not say '${EXPECT}'")
endif()
