# Building for WebAssembly (wasm32-wasi) with Debian's own packages: clang and
# wasm-ld (clang, lld), the C library (wasi-libc), the C++ library
# (libc++-14-dev-wasm32, libc++abi-14-dev-wasm32) and the compiler's run-time
# (libclang-rt-14-dev-wasm32).
#
#   cmake -S src/web -B <dir> -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
#
# Clang searches the host's own include folder last even for this target,
# which would mix glibc's headers in: the standard include folders are
# switched off (the compiler's own stay) and the two of this target named
# one by one. Debian's wasm
# C++ library has no exception support, so nothing is built with exceptions.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(KELMOR_WASI_VERSION 14 CACHE STRING "Version of Debian's clang and of its wasm32 C++ library")
find_program(KELMOR_WASI_CLANG NAMES clang++-${KELMOR_WASI_VERSION} clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${KELMOR_WASI_CLANG})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

set(KELMOR_WASI_LIBC_INCLUDE /usr/include/wasm32-wasi CACHE PATH "wasi-libc's headers")
set(KELMOR_WASI_LIBCXX_INCLUDE /usr/lib/llvm-${KELMOR_WASI_VERSION}/include/wasm32-wasi/c++/v1
    CACHE PATH "The wasm32 libc++ headers")

set(CMAKE_CXX_FLAGS_INIT
    "-nostdlibinc -isystem ${KELMOR_WASI_LIBCXX_INCLUDE} -isystem ${KELMOR_WASI_LIBC_INCLUDE} -fno-exceptions")
# The compile flags reach the link too, where the include flags mean nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wno-unused-command-line-argument")

# Nothing of the host is looked for.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
