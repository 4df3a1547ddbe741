# cmake -DLOCALES_DIR=<locales> -DOUTPUT=<file.cpp> -P write_locale_tables.cmake
# Writes the definition of tikra::text::embeddedTables(). Base tables are split into one file per
# top-level group (locales/<lang>/<group>.json) so that areas of the program own their texts.
# A table that is not a JSON object fails the build, naming the file, so a broken table never ships.
cmake_minimum_required(VERSION 3.25)

set(delimiter "tikra_locale")
file(GLOB base_files "${LOCALES_DIR}/??/*.json")
file(GLOB plugin_files "${LOCALES_DIR}/plugins/*/*.json")
list(SORT base_files)
list(SORT plugin_files)

set(entries "")
foreach(path IN LISTS base_files plugin_files)
  file(READ "${path}" content)
  string(JSON kind ERROR_VARIABLE problem TYPE "${content}")
  if(problem OR NOT kind STREQUAL "OBJECT")
    message(FATAL_ERROR "${path}: not a JSON object (${problem})")
  endif()
  string(FIND "${content}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path}: contains the text )${delimiter}\"")
  endif()
  if(path MATCHES "/plugins/([^/]+)/([^/]+)\\.json$")
    set(plugin "${CMAKE_MATCH_1}")
    set(language "${CMAKE_MATCH_2}")
    set(group "")
  else()
    string(REGEX MATCH "/([^/]+)/([^/]+)\\.json$" unused "${path}")
    set(plugin "")
    set(language "${CMAKE_MATCH_1}")
    set(group "${CMAKE_MATCH_2}")
  endif()
  string(APPEND entries "    {\"${language}\", \"${plugin}\", \"${group}\", R\"${delimiter}(${content})${delimiter}\"},\n")
endforeach()

set(text "// Generated from locales/ by write_locale_tables.cmake. Do not edit.
#include \"core/text/embedded_tables.h\"

namespace tikra::text {

namespace {

constexpr EmbeddedTable kTables[] = {
${entries}};

}  // namespace

std::span<const EmbeddedTable> embeddedTables() { return kTables; }

}  // namespace tikra::text
")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
