# Encodes every synthesised sound for the game: cmake -DOGGENC=... -DWAV_DIR=... -DOUT_DIR=...
# -DQUALITY=... -P EncodeSounds.cmake. Each <WAV_DIR>/<Name>.wav becomes <OUT_DIR>/<Name>.ogg
# (Ogg Vorbis through Debian's oggenc, with a fixed stream serial so that the same sound always
# gives the same bytes). Anything else in OUT_DIR (a sound since removed, the WAV files older
# builds kept there) goes: the folder is what the game loads and what a browser downloads.
cmake_minimum_required(VERSION 3.20)
foreach(v OGGENC WAV_DIR OUT_DIR QUALITY)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "EncodeSounds.cmake needs -D${v}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY "${OUT_DIR}")
file(GLOB _wavs "${WAV_DIR}/*.wav")
if(NOT _wavs)
  message(FATAL_ERROR "${WAV_DIR} holds no rendered sounds (*.wav)")
endif()
set(_wanted)
foreach(wav ${_wavs})
  get_filename_component(name "${wav}" NAME_WE)
  set(ogg "${OUT_DIR}/${name}.ogg")
  list(APPEND _wanted "${ogg}")
  execute_process(
    COMMAND "${OGGENC}" --quiet --quality ${QUALITY} --serial 1 -o "${ogg}.part" "${wav}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    file(REMOVE "${ogg}.part")
    message(FATAL_ERROR "oggenc could not encode ${wav}: ${err}")
  endif()
  file(RENAME "${ogg}.part" "${ogg}")
endforeach()
file(GLOB _present "${OUT_DIR}/*")
foreach(f ${_present})
  get_filename_component(name "${f}" NAME)
  if(NOT f IN_LIST _wanted AND NOT name STREQUAL ".rendered")
    file(REMOVE_RECURSE "${f}")
  endif()
endforeach()
