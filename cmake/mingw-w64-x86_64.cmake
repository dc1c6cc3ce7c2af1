# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, which the C++ threads of Qt and of the program need).
# Finding headers and libraries only under the MinGW sysroot keeps the build
# machine's own system headers out of the Windows build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BWC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BWC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BWC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BWC_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BWC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No link time in the programs and DLLs, so that two builds of the same
# source come out the same.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
endforeach()
