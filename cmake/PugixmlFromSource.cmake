# The web build compiles pugixml itself: Debian ships it for the host only. `scripts/setup web`
# unpacks Debian's source of it into out/third_party/pugixml; VELMORA_PUGIXML_SOURCE names another.
set(VELMORA_PUGIXML_SOURCE ${PROJECT_SOURCE_DIR}/out/third_party/pugixml
    CACHE PATH "Unpacked pugixml source (its src/ folder holds pugixml.cpp)")
if(NOT EXISTS ${VELMORA_PUGIXML_SOURCE}/src/pugixml.cpp)
  message(FATAL_ERROR "No pugixml source in ${VELMORA_PUGIXML_SOURCE}: run scripts/setup web")
endif()
if(NOT TARGET pugixml::pugixml)
  add_library(pugixml_web STATIC ${VELMORA_PUGIXML_SOURCE}/src/pugixml.cpp)
  target_include_directories(pugixml_web SYSTEM PUBLIC ${VELMORA_PUGIXML_SOURCE}/src)
  target_compile_definitions(pugixml_web PUBLIC PUGIXML_NO_EXCEPTIONS)
  add_library(pugixml::pugixml ALIAS pugixml_web)
endif()
