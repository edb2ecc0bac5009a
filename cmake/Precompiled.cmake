# The standard and outside headers nearly every source file reads (through the type registry
# and the field codec: the JSON library, glm, the containers), compiled once per target instead
# of once per file: they are more than half of what the compiler reads for a file. Only headers
# that are not ours, so no file's meaning changes; STAMPEDE_PCH=OFF builds without them.
option(STAMPEDE_PCH "Precompile the standard and outside headers every file reads" ON)
set(STAMPEDE_PCH_HEADERS <algorithm> <functional> <memory> <string> <string_view>
    <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <nlohmann/json.hpp>)

# stampede_precompile(<target> [EXTRA headers...])
function(stampede_precompile target)
  if(STAMPEDE_PCH)
    target_precompile_headers(${target} PRIVATE ${STAMPEDE_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# stampede_precompile_like(<target> <from>): the headers <from> precompiled, reused as they are.
function(stampede_precompile_like target from)
  if(STAMPEDE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

if(STAMPEDE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # Precompiled, GCC 12's own headers no longer count as system headers for the optimiser's
  # warnings, and it reports std::string's inlined copies as out of bounds or overflowing (the
  # same false report as its overlapping copies, -Wno-restrict in the root CMakeLists.txt).
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow)
endif()
