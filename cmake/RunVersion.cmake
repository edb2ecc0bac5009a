# Writes RunVersion.h: the run version, a checksum of everything that decides how a recorded run
# plays (the content but its sound recipes, and the sources of the game, its engine layer and
# the executable that steps it). A run code carries the version it was made with and is raced
# only where the version is the same: a build whose track or rules could differ refuses it
# rather than race a ghost on another track. Native and web builds of one checkout agree.
# Run by the build every time (cmake -DSOURCE_DIR=... -DOUTPUT=... -P RunVersion.cmake); the
# header is written only when the version changed, so nothing is rebuilt for nothing.
set(_dirs content platform base game_flow runner track pickups obstacles scoring presentation
          audio tutorial shop adverts settings missions best_runs run_record resume second_chance
          races app)
set(_files)
foreach(dir ${_dirs})
  file(GLOB_RECURSE _found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${dir}/*.json"
       "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
  list(APPEND _files ${_found})
endforeach()
list(FILTER _files EXCLUDE REGEX "^content/sounds/")
list(SORT _files)
set(_sums "")
foreach(f ${_files})
  file(SHA256 "${SOURCE_DIR}/${f}" _sum)
  string(APPEND _sums "${f} ${_sum}\n")
endforeach()
string(SHA256 _all "${_sums}")
string(SUBSTRING "${_all}" 0 8 _version)
set(_text "// Written by cmake/RunVersion.cmake at build time.\n#pragma once\n#include <cstdint>\n\
inline constexpr std::uint32_t kRunVersion = 0x${_version}u;\n")
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
