# The WebAssembly build's programs: stampede-node.js, the game under node (headless runs on the
# machine's own files, as the native stampede), and stampede.html, the game's page, with the
# content, the sounds and the fonts packed beside it in stampede.data.
set_target_properties(stampede PROPERTIES OUTPUT_NAME stampede-node)
# For tests: linked without binaryen's optimiser (-O1), which takes longer than the test itself.
target_link_options(stampede PRIVATE -O1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

set(_web ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(_fonts /usr/share/fonts/truetype/dejavu)

# The fonts a browser downloads hold only the characters the game can show (its text is
# ASCII; Latin-1, Latin Extended-A, punctuation and the replacement character besides):
# 39 kB gzipped instead of 740. The glyphs, their spacing and kerning are DejaVu's own; the
# hinting, which the game's rasteriser does not use, is left out.
find_program(STAMPEDE_PYFTSUBSET pyftsubset)
if(NOT STAMPEDE_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset (Debian's fonttools) is missing: run bash scripts/web.sh deps")
endif()
set(_font_subset ${CMAKE_BINARY_DIR}/fonts)
set(_font_files)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(
    OUTPUT ${_font_subset}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_font_subset}
    COMMAND ${STAMPEDE_PYFTSUBSET} ${_fonts}/${face}.ttf
            "--unicodes=U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2122,U+2190-2193,U+FFFD"
            "--layout-features=*" --no-hinting --drop-tables+=FFTM
            --output-file=${_font_subset}/${face}.ttf
    DEPENDS ${_fonts}/${face}.ttf
    COMMENT "The characters the game shows, of ${face}"
    VERBATIM)
  list(APPEND _font_files ${_font_subset}/${face}.ttf)
endforeach()
add_custom_target(stampede_fonts DEPENDS ${_font_files})
add_executable(stampede_page WebMain.cpp)
target_link_libraries(stampede_page PRIVATE stampede_app alloc_counter)
add_dependencies(stampede_page sounds stampede_fonts)
set_target_properties(stampede_page PROPERTIES OUTPUT_NAME stampede SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(stampede_page PRIVATE
  -sENVIRONMENT=web -sMINIFY_HTML=0 -sINITIAL_MEMORY=64MB -sEXPORTED_RUNTIME_METHODS=cwrap
  --shell-file ${_web}/shell.html --pre-js ${_web}/page.js -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/scenes@/content/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/templates@/content/templates"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/animations@/content/animations"
  "SHELL:--preload-file ${STAMPEDE_GENERATED_DIR}/sounds@/generated/sounds"
  "SHELL:--preload-file ${_font_subset}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_font_subset}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
# The packed files are read at link time; a change to any of them links the page again.
file(GLOB_RECURSE _packed CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/content/scenes/* ${CMAKE_SOURCE_DIR}/content/templates/*
  ${CMAKE_SOURCE_DIR}/content/animations/*)
list(APPEND _packed ${_web}/shell.html ${_web}/page.js ${STAMPEDE_GENERATED_DIR}/sounds/.rendered
     ${_font_files})
set_target_properties(stampede_page PROPERTIES LINK_DEPENDS "${_packed}")

# The site: the page and only what it loads, in build/web/site, each file named with the hash of
# its contents (what `bash scripts/web.sh serve` serves and what a user copies to a web server).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_site ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${_site}.json
  COMMAND ${Python3_EXECUTABLE} ${_web}/stage_site.py --page ${CMAKE_BINARY_DIR} --site ${_site}
          --web ${_web}
  DEPENDS stampede_page ${_web}/stage_site.py ${_web}/sw.js ${_web}/manifest.webmanifest
          ${_web}/icon-192.png ${_web}/icon-512.png
  COMMENT "Staging the web site in ${_site}"
  VERBATIM)
add_custom_target(stampede_site ALL DEPENDS ${_site}.json)
