# Turns catalogue.json into C++ sources, so the catalogue is compiled into the
# library and cannot go missing or be edited on an installed machine.
#
#   cmake -DINPUT=catalogue.json -DOUTPUT_DIR=<dir> -P generate_tables.cmake
#
# Writes table_<name>.cpp per table and catalogue_index.cpp (tables in
# catalogue order). The JSON is checked strictly: a typo in a table name or a
# repeated key would otherwise silently drop or shadow a translation.

cmake_minimum_required(VERSION 3.19)

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT_DIR)
  message(FATAL_ERROR "usage: cmake -DINPUT=<catalogue.json> -DOUTPUT_DIR=<dir> -P generate_tables.cmake")
endif()

file(READ "${INPUT}" doc)

function(json_get out)
  string(JSON value ERROR_VARIABLE err GET ${ARGN})
  if(err)
    message(FATAL_ERROR "${INPUT}: ${err}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(json_length out)
  string(JSON value ERROR_VARIABLE err LENGTH ${ARGN})
  if(err)
    message(FATAL_ERROR "${INPUT}: ${err}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Texts go into raw string literals; this delimiter must not occur in them.
set(open_literal "R\"tr(")
set(close_literal ")tr\"")

json_get(tables_json "${doc}" tables)
json_length(table_count "${doc}" tables)
if(table_count EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no tables")
endif()
math(EXPR last_table "${table_count} - 1")
set(table_names "")
foreach(t RANGE ${last_table})
  json_get(name "${tables_json}" ${t})
  if(NOT name MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "${INPUT}: table name '${name}' is not usable as an identifier")
  endif()
  list(APPEND table_names "${name}")
  set(body_${name} "")
endforeach()

json_get(groups "${doc}" groups)
json_length(group_count "${doc}" groups)
math(EXPR last_group "${group_count} - 1")
foreach(g RANGE ${last_group})
  json_get(group "${groups}" ${g})
  json_get(group_name "${group}" group)
  json_get(rows "${group}" rows)
  json_length(row_count "${group}" rows)
  if(row_count EQUAL 0)
    continue()
  endif()
  math(EXPR last_row "${row_count} - 1")
  foreach(r RANGE ${last_row})
    json_get(row "${rows}" ${r})
    json_get(key "${row}" key)
    set(where "group '${group_name}', row ${r} (key '${key}')")
    if(key STREQUAL "")
      message(FATAL_ERROR "${INPUT}: ${where}: empty key")
    endif()
    string(MD5 key_id "${key}")
    if(DEFINED seen_${key_id})
      message(FATAL_ERROR "${INPUT}: ${where}: key already listed")
    endif()
    set(seen_${key_id} TRUE)

    json_length(field_count "${row}")
    math(EXPR last_field "${field_count} - 1")
    foreach(f RANGE ${last_field})
      string(JSON field MEMBER "${row}" ${f})
      if(field STREQUAL "key")
        continue()
      endif()
      if(NOT field IN_LIST table_names)
        message(FATAL_ERROR "${INPUT}: ${where}: unknown table '${field}'")
      endif()
      string(JSON type TYPE "${row}" "${field}")
      if(NOT type STREQUAL "STRING")
        message(FATAL_ERROR "${INPUT}: ${where}: '${field}' is not a string")
      endif()
      json_get(text "${row}" "${field}")
      string(FIND "${key}" "${close_literal}" key_clash)
      string(FIND "${text}" "${close_literal}" text_clash)
      if(NOT key_clash EQUAL -1 OR NOT text_clash EQUAL -1)
        message(FATAL_ERROR "${INPUT}: ${where}: text contains ${close_literal}")
      endif()
      string(APPEND body_${field} "    {${open_literal}${key}${close_literal}, ${open_literal}${text}${close_literal}},\n")
    endforeach()
  endforeach()
endforeach()

set(banner "// Generated from core/lang/data/catalogue.json by generate_tables.cmake.\n// Edit the JSON, not this file.\n")

function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

set(declarations "")
set(index_rows "")
foreach(name IN LISTS table_names)
  write_if_changed("${OUTPUT_DIR}/table_${name}.cpp"
"${banner}#include \"catalogue_data.hpp\"

namespace orvex::catalogue_data {

extern const Entry kEntries_${name}[];
extern const std::size_t kEntryCount_${name};

const Entry kEntries_${name}[] = {
${body_${name}}};
const std::size_t kEntryCount_${name} = std::size(kEntries_${name});

}  // namespace orvex::catalogue_data
")
  string(APPEND declarations "extern const Entry kEntries_${name}[];\nextern const std::size_t kEntryCount_${name};\n")
  string(APPEND index_rows "      Table{\"${name}\", std::span<const Entry>(kEntries_${name}, kEntryCount_${name})},\n")
endforeach()

write_if_changed("${OUTPUT_DIR}/catalogue_index.cpp"
"${banner}#include \"catalogue_data.hpp\"

#include <array>

namespace orvex::catalogue_data {

${declarations}
std::span<const Table> tables() {
  static const std::array kTables{
${index_rows}  };
  return kTables;
}

}  // namespace orvex::catalogue_data
")
