# The pictures are drawn as SVG (data/icons/) and rendered to PNG at build time,
# in every size a program or the desktop asks for; no rendering is kept in the
# repository.
#
# rsvg-convert renders them: a build tool only, so the programs need no SVG
# library at run time, and the same tool draws the toolbar pictures and the
# desktop's icon sizes.

include_guard(GLOBAL)

find_program(KELVARI_RSVG_CONVERT rsvg-convert)
if(NOT KELVARI_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing; it draws the icons at build time. "
                      "Install the package librsvg2-bin (tools/install-deps does).")
endif()

# Where the application icon's sizes are rendered, for the resource and for
# the desktop's icon theme.
set(KELVARI_APP_ICON_DIR "${PROJECT_BINARY_DIR}/icons/app")

# kelvari_render_svg(<svg> <size> <png> [STYLESHEET <css>])
# The rule that draws <svg> as a square PNG of <size> pixels, with the rules of
# <css> laid over its own.
function(kelvari_render_svg svg size png)
  cmake_parse_arguments(ARG "" "STYLESHEET" "" ${ARGN})
  set(style)
  if(ARG_STYLESHEET)
    set(style --stylesheet ${ARG_STYLESHEET})
  endif()
  cmake_path(GET png PARENT_PATH dir)
  cmake_path(GET png FILENAME name)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${KELVARI_RSVG_CONVERT} --width ${size} --height ${size} ${style}
            --output ${png} ${svg}
    DEPENDS ${svg} ${ARG_STYLESHEET}
    COMMENT "Rendering ${name}"
    VERBATIM)
endfunction()

# kelvari_rendered_resource(<var> <name> PREFIX <prefix> FILES <alias> <png> ...)
# A resource <name> (Q_INIT_RESOURCE(<name>)) holding the rendered <png> files
# under <prefix>/<alias>; <var> receives the source file to compile into a
# target. The .qrc is written into the build folder, as its files are.
function(kelvari_rendered_resource var name)
  cmake_parse_arguments(ARG "" "PREFIX" "FILES" ${ARGN})
  set(entries "")
  set(files ${ARG_FILES})
  while(files)
    list(POP_FRONT files alias png)
    string(APPEND entries "    <file alias=\"${alias}\">${png}</file>\n")
  endwhile()
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
  file(CONFIGURE OUTPUT ${qrc} @ONLY CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
  <qresource prefix=\"${ARG_PREFIX}\">
${entries}  </qresource>
</RCC>
")
  qt_add_resources(sources ${qrc})
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
