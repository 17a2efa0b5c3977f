# The program's name, version and home page as a header (target build_info, "BuildInfo.hpp").
# The page is where the desktop's store buttons lead and where the AppStream screenshots live;
# it ends in "/" so that file names can follow it.
set(VELMORA_HOMEPAGE "https://tavrix.com/velmora/" CACHE STRING "The game's own web page (https or http, ending in /)")
# The address lands in C++ and XML text: nothing that could end a string or a tag gets through.
if(NOT VELMORA_HOMEPAGE MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/%+-]*)?/$")
  message(FATAL_ERROR "VELMORA_HOMEPAGE must be an http(s) address ending in / with no quotes, blanks or "
                      "query (got \"${VELMORA_HOMEPAGE}\")")
endif()
set(build_info_dir ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.hpp.in ${build_info_dir}/BuildInfo.hpp @ONLY)
add_library(build_info INTERFACE)
target_include_directories(build_info INTERFACE ${build_info_dir})
