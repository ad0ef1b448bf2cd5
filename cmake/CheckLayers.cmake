# Checks that every #include of the libraries' sources points down the layers or stays in its own:
#   cmake -DKIVO_SOURCE_DIR=<root> -P cmake/CheckLayers.cmake
# Fails with one line per include that runs up, or across between the framework modules (ads, measurement,
# ui reach each other only through the contracts in core/contracts). Test folders are left out: their
# fixtures drive whole modules and the backend stand-in.

if(NOT KIVO_SOURCE_DIR)
  message(FATAL_ERROR "KIVO_SOURCE_DIR is not set")
endif()

# Folders by layer, the longest prefix first so that core/contracts/ and core/platform/ are not read as core/.
set(layer_prefixes
  core/contracts/=contracts
  core/platform/=core_platform
  tools/backend/=backend
  platform/=platform
  core/=core
  ads/=ads
  measurement/=measurement
  ui/=ui
  flow/=flow
  kit/=kit
  levels/=levels
  app/=app
)

# What each layer may include besides itself.
set(below_platform "")
set(below_contracts core platform)
set(below_core contracts platform)
set(below_core_platform core contracts platform)
set(below_backend core_platform core contracts platform)
set(below_ads core_platform core contracts platform)
set(below_measurement core_platform core contracts platform)
set(below_ui core_platform core contracts platform)
set(below_flow ads measurement ui core_platform core contracts platform)
set(below_kit flow ads measurement ui core_platform core contracts platform)
set(below_levels kit flow ads measurement ui core_platform core contracts platform)
set(below_app levels kit flow ads measurement ui backend core_platform core contracts platform)

# The layer of a path relative to the source root; empty when it is none of ours.
function(layer_of path out)
  foreach(entry IN LISTS layer_prefixes)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 layer)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(violations "")
foreach(folder platform core ads measurement ui flow kit levels tools/backend app)
  file(GLOB_RECURSE sources RELATIVE "${KIVO_SOURCE_DIR}" "${KIVO_SOURCE_DIR}/${folder}/*.h"
       "${KIVO_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    if(source MATCHES "(^|/)tests/")
      continue()
    endif()
    layer_of("${source}" from)
    if(NOT from)
      continue()
    endif()
    file(STRINGS "${KIVO_SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      layer_of("${target}" to)
      if(NOT to OR to STREQUAL from)
        continue()
      endif()
      list(FIND below_${from} ${to} allowed)
      if(allowed EQUAL -1)
        list(APPEND violations "${source}: includes \"${target}\" (${from} may not reach ${to})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "Every include points down the layers.")
