# Language, warnings, sanitizers, the compiler cache and the linker: the same for every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Flags that change the generated code. The precompiled headers must be built with the same ones.
set(CORVANE_CODE_FLAGS -fPIC -pthread -ffp-contract=off)

set(CORVANE_SANITIZERS "" CACHE STRING "Comma-separated sanitizers to build with")
if(CORVANE_SANITIZERS)
  list(APPEND CORVANE_CODE_FLAGS -fsanitize=${CORVANE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CORVANE_SANITIZERS})
else()
  # A sanitizer's runtime is linked into the program only, so its symbols have to stay undefined in libraries.
  add_link_options(-Wl,--no-undefined)
endif()

add_compile_options(${CORVANE_CODE_FLAGS} -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough
                    -Wno-missing-field-initializers -Werror)
add_link_options(-fuse-ld=mold)
# The archiver is binutils', which comes with the compiler's package. CMake would take whichever LLVM archiver the
# machine has, from a package that a fresh machine lacks, and keeps its first choice in a folder configured before.
find_program(CORVANE_AR ar REQUIRED)
find_program(CORVANE_RANLIB ranlib REQUIRED)
set(CMAKE_AR "${CORVANE_AR}")
set(CMAKE_RANLIB "${CORVANE_RANLIB}")
include_directories("${PROJECT_SOURCE_DIR}/src")

# Paths are made relative to the checkout, so that every checkout on a machine shares one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_MAXSIZE=20G CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
