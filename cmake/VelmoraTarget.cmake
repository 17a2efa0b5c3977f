# Shared settings for every target of ours: warnings on, and the repository root as the include base,
# so that includes read like "engine/Node.hpp".
function(velmora_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# A GoogleTest executable registered with CTest: velmora_test(name SOURCES ... LIBS ... [PREFIX p]
# [LABELS l...]), its tests named with the prefix when given (for tests built a second time,
# another way) and labelled for `ctest -L` (e2e: tests that run whole programs).
function(velmora_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velmora_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(VELMORA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}"
                       PROPERTIES ENVIRONMENT "VELMORA_TEST=1" LABELS "${ARG_LABELS}")
endfunction()
