# Shared build rules: warnings as errors everywhere, the sanitizer switch, and the
# two helpers every folder uses for its library and its tests.

set(KIVO_WARNINGS
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough
  -Wmisleading-indentation -Wduplicated-cond -Wlogical-op
)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports std::string concatenation at -O2/-O3 as overlapping copies (a known false alarm).
  list(APPEND KIVO_WARNINGS -Wno-restrict)
endif()

if(KIVO_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a number out of range for the integer it is read
  # into must fail the suite too.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# kivo_library(<target> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A folder's library; its headers are included as "<folder>/<File>.h" from the source root.
function(kivo_library target)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(ARG_INTERFACE OR NOT ARG_SOURCES)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KIVO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# kivo_test(<target> SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
function(kivo_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KIVO_WARNINGS})
  target_compile_definitions(${target} PRIVATE KIVO_ASSETS_DIR="${KIVO_ASSETS_DIR}"
                                               KIVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# kivo_bench(<target> SOURCES ... DEPS ...): a Google Benchmark executable, built but never run by the tests.
function(kivo_bench target)
  if(NOT KIVO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  # A benchmark whose library is not in the tree yet is left out rather than breaking the build.
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      return()
    endif()
  endforeach()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KIVO_WARNINGS})
  target_compile_definitions(${target} PRIVATE KIVO_ASSETS_DIR="${KIVO_ASSETS_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# kivo_prefer_archive(<imported target> <archive> [libraries the archive needs ...])
# Links an outside library from its static archive where the system has one. Each shared library costs
# every process start its loading and symbol binding, most of a cold start's time before main().
function(kivo_prefer_archive target archive)
  string(MAKE_C_IDENTIFIER "KIVO_ARCHIVE_${archive}" var)
  find_library(${var} NAMES ${archive})
  if(NOT ${var})
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${var}})
    foreach(config RELEASE RELWITHDEBINFO DEBUG MINSIZEREL NOCONFIG)
      get_target_property(located ${target} IMPORTED_LOCATION_${config})
      if(located)
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION_${config} ${${var}})
      endif()
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
  else()
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${${var}} ${ARGN})
  endif()
endfunction()
