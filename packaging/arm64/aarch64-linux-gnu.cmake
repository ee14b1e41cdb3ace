# Cross compiling for 64-bit ARM Linux (a Raspberry Pi on Raspberry Pi OS
# 64-bit, Debian bookworm arm64) with Debian's cross compiler
# (crossbuild-essential-arm64) and Debian's arm64 libraries installed beside
# the build machine's (multiarch: qt6-base-dev:arm64 ...). Qt's arm64 CMake
# files name the build machine's moc, rcc and uic (qt6-base-dev-tools).
# `make package-arm64` and `make test-arm64` add the emulator that runs the
# arm64 programs of the build (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 libraries live in the system's multiarch folders, so the search
# takes the system root as well as the cross compiler's; programs are the
# build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config (Hamlib, for the tests) reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
