# Packs the asset folder ASSETS into one file the page downloads (DATA: every file's bytes one after
# another, in path order) and writes INDEX, a script that names each file's place in it, under the
# virtual folder FOLDER, with the file STAMP added as FOLDER/.assets-version. The page's loader
# (backends/web/js/asset_package.js) unpacks it from that index. A file of the same name in
# PICTURES (if given: the pictures as WebP, tools/webpictures) is packed in place of the asset's
# own bytes.
foreach(var ASSETS STAMP FOLDER DATA INDEX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "AssetPackage.cmake needs -D${var}=...")
  endif()
endforeach()

file(GLOB_RECURSE names RELATIVE ${ASSETS} LIST_DIRECTORIES false ${ASSETS}/*)
list(SORT names)
set(sources "")
set(entries "")
set(offset 0)
foreach(name IN LISTS names)
  if(PICTURES AND EXISTS ${PICTURES}/${name})
    list(APPEND sources ${PICTURES}/${name})
  else()
    list(APPEND sources ${ASSETS}/${name})
  endif()
  list(APPEND entries ${name})
endforeach()
list(APPEND sources ${STAMP})
list(APPEND entries .assets-version)

set(index "")
list(LENGTH sources count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET sources ${i} source)
  list(GET entries ${i} entry)
  file(SIZE ${source} size)
  math(EXPR end "${offset} + ${size}")
  # Names are JSON strings: a quote or a backslash in a file name is escaped.
  string(REPLACE "\\" "\\\\" entry "${entry}")
  string(REPLACE "\"" "\\\"" entry "${entry}")
  string(APPEND index "  [\"${entry}\", ${offset}, ${end}],\n")
  set(offset ${end})
endforeach()

get_filename_component(data_dir ${DATA} DIRECTORY)
file(MAKE_DIRECTORY ${data_dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${sources} OUTPUT_FILE ${DATA}.part RESULT_VARIABLE failed)
file(SIZE ${DATA}.part packed)
if(failed OR NOT packed EQUAL offset)
  message(FATAL_ERROR "Couldn't pack ${ASSETS} into ${DATA}: ${packed} bytes written of ${offset}")
endif()
file(RENAME ${DATA}.part ${DATA})
file(WRITE ${INDEX}
     "// Made by cmake/AssetPackage.cmake: where each asset lies in game.data, as [name, start, end].\n"
     "var velmoraAssetIndex = { folder: \"${FOLDER}\", size: ${offset}, files: [\n${index}] };\n")
