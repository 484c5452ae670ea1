# Linux aarch64 with Debian's cross compiler (g++-aarch64-linux-gnu, libc6-dev-arm64-cross).
# The built programs run on this machine under qemu-user, with the cross sysroot as the root
# of their dynamic loader and libraries:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)    # for GoogleTest's build
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(RINGMECH_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${RINGMECH_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(RINGMECH_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RINGMECH_QEMU} -L ${RINGMECH_SYSROOT})
