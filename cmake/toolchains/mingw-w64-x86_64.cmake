# Windows x64 with Debian's MinGW-w64 cross compiler, POSIX thread model
# (g++-mingw-w64-x86-64-posix: std::thread needs it). The built programs run on this machine
# under wine:
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)    # for GoogleTest's build
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs need the MinGW runtime DLLs (libstdc++, libgcc_s, libwinpthread) and the
# stand-in host's DLL at the top of the build folder; wine finds them through WINEPATH. The
# emulator is a small script written into the build folder: it sets WINEPATH, keeps wine's
# configuration in the build folder and quiets wine's own messages. The first run creates
# that configuration, and runs started meanwhile (tests discovered in parallel) wait for it.
find_program(RINGMECH_WINE wine REQUIRED)
set(ringmech_wine_path "")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dir "${file}" DIRECTORY)
  get_filename_component(dir "${dir}" REALPATH)
  string(APPEND ringmech_wine_path "Z:${dir};")
endforeach()
string(APPEND ringmech_wine_path "Z:${CMAKE_BINARY_DIR}")
set(RINGMECH_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(WRITE ${RINGMECH_WINE_RUN}
"#!/bin/sh
# Runs a program of this build under wine (written by ${CMAKE_CURRENT_LIST_FILE}).
WINEPATH='${ringmech_wine_path}'
WINEPREFIX='${CMAKE_BINARY_DIR}/wineprefix'
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPATH WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ ! -e \"$WINEPREFIX/ready\" ]; then
  flock \"$WINEPREFIX.lock\" sh -c '[ -e \"$WINEPREFIX/ready\" ] ||
    { \"$0\" wineboot --init && touch \"$WINEPREFIX/ready\"; }' '${RINGMECH_WINE}'
fi
exec '${RINGMECH_WINE}' \"$@\"
")
file(CHMOD ${RINGMECH_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RINGMECH_WINE_RUN})
