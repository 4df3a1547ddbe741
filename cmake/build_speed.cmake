# What keeps builds fast (docs/build.md): a compiler cache shared by every clone on this machine,
# and a faster linker. Both are optional; without them the build is the same, only slower.

# ccache keys on the compiler's command line and the preprocessed source. CCACHE_BASEDIR makes
# paths inside the clone relative, and CCACHE_NOHASHDIR keeps the build folder out of the key
# (debug information would otherwise add it), so another clone of the same commit hits. The
# cache lives outside the clone (ccache's own default folder) with a size cap.
find_program(TIKRA_CCACHE ccache)
set(TIKRA_CCACHE_MAXSIZE "4G" CACHE STRING "Size cap of the shared compiler cache")
if(TIKRA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=true
      "CCACHE_MAXSIZE=${TIKRA_CCACHE_MAXSIZE}" "${TIKRA_CCACHE}")
endif()

# mold links the test executables, which hold the whole core, in a fraction of ld's time.
find_program(TIKRA_MOLD mold)
if(TIKRA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
