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

# Unity builds: every unit includes the same heavy headers (the JSON library, the standard
# library, GoogleTest in the tests) and instantiates the same templates, so compiling eight files
# as one costs little more than compiling one. Names at file scope must therefore be unique
# across the files of a target. The unity files are our own rather than CMake's: CMake's include
# each source by its absolute path, which lands in the preprocessed text (__FILE__ in every
# assertion) and so in the compiler cache's key, and a clone elsewhere would miss every unity
# unit. Ours include by the path below the source root, the way every other include does.
# Files are grouped by folder, so a new file regroups only its own folder's units.
# Generated sources stay units of their own: they may not exist yet when a unity unit compiles.
set(TIKRA_UNITY_BATCH 8 CACHE STRING "Most files compiled together in one unit (0: no unity build)")

# Writes `files` (absolute, one folder) as the fewest units of at most TIKRA_UNITY_BATCH files,
# evenly filled; appends the units to the list named `unit_list`.
function(tikra_write_unity_units target folder files unit_list)
  list(LENGTH files count)
  math(EXPR batches "(${count} + ${TIKRA_UNITY_BATCH} - 1) / ${TIKRA_UNITY_BATCH}")
  cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE name)
  string(REPLACE "/" "_" name "${name}")
  set(written ${${unit_list}})
  foreach(batch RANGE 1 ${batches})
    set(content "")
    set(index 0)
    foreach(source IN LISTS files)
      math(EXPR belongs "${index} * ${batches} / ${count} + 1")
      if(belongs EQUAL batch)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE path)
        string(APPEND content "#include \"${path}\"\n")
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${name}_${batch}.cpp")
    # Written only when its text changes, so reconfiguring rebuilds nothing.
    file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}" @ONLY)
    list(APPEND written "${unit}")
  endforeach()
  set(${unit_list} "${written}" PARENT_SCOPE)
endfunction()

function(tikra_unity_build target)
  if(TIKRA_UNITY_BATCH LESS_EQUAL 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(grouped)
  set(kept)
  set(folders)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" generated)
    if(source MATCHES "\\.cpp$" AND NOT generated)
      list(APPEND grouped "${source}")
      cmake_path(GET source PARENT_PATH folder)
      list(APPEND folders "${folder}")
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  list(SORT grouped)
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(target_units)
  foreach(folder IN LISTS folders)
    set(files)
    foreach(source IN LISTS grouped)
      cmake_path(GET source PARENT_PATH parent)
      if(parent STREQUAL folder)
        list(APPEND files "${source}")
      endif()
    endforeach()
    tikra_write_unity_units(${target} "${folder}" "${files}" target_units)
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${target_units};${kept}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()
