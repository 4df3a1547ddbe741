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

# Test suites compile as unity builds: every test file includes the same heavy headers (the
# JSON library, GoogleTest) and instantiates the same templates, so compiling eight files as
# one costs little more than compiling one. Names at file scope must therefore be unique across
# a suite's files. The unity files are our own rather than CMake's: CMake's include each source
# by its absolute path, which lands in the preprocessed text (__FILE__ in every assertion) and so
# in the compiler cache's key, and a clone elsewhere would miss every unity unit. Ours include
# by the path below the source root, the way every other include does.
set(TIKRA_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one unit (0: no unity build)")
function(tikra_unity_build target)
  if(TIKRA_TEST_UNITY_BATCH LESS_EQUAL 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  set(units)
  set(batch)
  set(content "")
  list(LENGTH sources count)
  set(index 0)
  foreach(source IN LISTS sources)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR position "${index} % ${TIKRA_TEST_UNITY_BATCH}")
    if(position EQUAL 0 OR index EQUAL count)
      list(LENGTH units number)
      set(unit "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${number}.cpp")
      # Written only when its text changes, so reconfiguring rebuilds nothing.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}" @ONLY)
      list(APPEND units "${unit}")
      set(content "")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${units}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()
