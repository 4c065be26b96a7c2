# Every compile starts through cmake/compile-launcher, with ccache behind it when it is installed:
# the launcher checks a precompiled header against its files' content before a compile uses it,
# which the build's own look at the files' times misses, and makes ccache's entries hold in any
# clone. A project sets CMAKE_CXX_COMPILER_LAUNCHER itself (or in its environment) to do without.
find_program(KIV_CCACHE_PROGRAM ccache)
if(NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  set(kiv_cache_program none)
  if(KIV_CCACHE_PROGRAM)
    set(kiv_cache_program "${KIV_CCACHE_PROGRAM}")
  endif()
  # The build tool is named so that the launcher knows which process above it is the build.
  set(KIV_COMPILER_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/compile-launcher" "${PROJECT_SOURCE_DIR}"
      "${CMAKE_MAKE_PROGRAM}" "${kiv_cache_program}")
  set(CMAKE_C_COMPILER_LAUNCHER ${KIV_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KIV_COMPILER_LAUNCHER})
  # clang records the times of a precompiled header's files in it and refuses it once a checkout
  # has rewritten one of them unchanged; the launcher judges the files by their content instead.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()
