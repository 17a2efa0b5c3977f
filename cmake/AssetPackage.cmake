# Packs the asset folder ASSETS into the two files the page downloads (every file's bytes one after
# another, in path order): DATA with the files FIRST names (one name a line without its extension,
# `#` lines aside) and the file STAMP added as .assets-version, the title screen's share, and
# REST_DATA with all the others, fetched behind the title. Writes INDEX, a script that names each
# file's package and place in it, under the virtual folder FOLDER. The page's loader
# (backends/web/js/asset_package.js) unpacks them from that index. A file of the same name in
# PICTURES (if given: the pictures as WebP, tools/webpictures) is packed in place of the asset's
# own bytes.
cmake_policy(SET CMP0057 NEW)
foreach(var ASSETS FIRST STAMP FOLDER DATA REST_DATA INDEX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "AssetPackage.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS ${FIRST} first_lines)
set(first_stems "")
foreach(line IN LISTS first_lines)
  string(STRIP "${line}" line)
  if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    list(APPEND first_stems "${line}")
  endif()
endforeach()

file(GLOB_RECURSE names RELATIVE ${ASSETS} LIST_DIRECTORIES false ${ASSETS}/*)
list(SORT names)
set(first_sources "")
set(first_entries "")
set(rest_sources "")
set(rest_entries "")
set(found_stems "")
foreach(name IN LISTS names)
  get_filename_component(stem ${name} NAME_WLE)
  get_filename_component(folder ${name} DIRECTORY)
  set(source ${ASSETS}/${name})
  if(PICTURES AND EXISTS ${PICTURES}/${name})
    set(source ${PICTURES}/${name})
  endif()
  if(folder STREQUAL "" AND stem IN_LIST first_stems)
    list(APPEND first_sources ${source})
    list(APPEND first_entries ${name})
    list(APPEND found_stems ${stem})
  else()
    list(APPEND rest_sources ${source})
    list(APPEND rest_entries ${name})
  endif()
endforeach()
# A name of the list with no file is a renamed asset the title would miss: the build stops.
foreach(stem IN LISTS first_stems)
  if(NOT stem IN_LIST found_stems)
    message(FATAL_ERROR "${FIRST} names ${stem}, which is no file of ${ASSETS}")
  endif()
endforeach()
# The stamp says the unpacked copy is whole, so it comes with the first package: the rest joins
# that copy later without the game's version check seeing a folder to unpack again.
list(APPEND first_sources ${STAMP})
list(APPEND first_entries .assets-version)

# Writes one package and sets `${out}` to its index entry.
function(pack data sources entries out)
  set(index "")
  set(offset 0)
  list(LENGTH sources count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET sources ${i} source)
      list(GET entries ${i} entry)
      file(SIZE ${source} size)
      math(EXPR end "${offset} + ${size}")
      # Names are JSON strings: a quote or a backslash in a file name is escaped.
      string(REPLACE "\\" "\\\\" entry "${entry}")
      string(REPLACE "\"" "\\\"" entry "${entry}")
      string(APPEND index "    [\"${entry}\", ${offset}, ${end}],\n")
      set(offset ${end})
    endforeach()
  endif()
  get_filename_component(data_dir ${data} DIRECTORY)
  get_filename_component(data_name ${data} NAME)
  file(MAKE_DIRECTORY ${data_dir})
  file(WRITE ${data}.part "")
  if(count GREATER 0)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${sources} OUTPUT_FILE ${data}.part RESULT_VARIABLE failed)
  endif()
  file(SIZE ${data}.part packed)
  if(failed OR NOT packed EQUAL offset)
    message(FATAL_ERROR "Couldn't pack ${ASSETS} into ${data}: ${packed} bytes written of ${offset}")
  endif()
  file(RENAME ${data}.part ${data})
  set(${out} "  { file: \"${data_name}\", size: ${offset}, files: [\n${index}  ] }" PARENT_SCOPE)
endfunction()

pack(${DATA} "${first_sources}" "${first_entries}" first_entry)
pack(${REST_DATA} "${rest_sources}" "${rest_entries}" rest_entry)
file(WRITE ${INDEX}
     "// Made by cmake/AssetPackage.cmake: where each asset lies in its package, as [name, start, end];\n"
     "// the first package holds what the title screen needs, the second everything else.\n"
     "var velmoraAssetIndex = { folder: \"${FOLDER}\", packages: [\n${first_entry},\n${rest_entry}\n] };\n")
