# Tests of the build's shape. Every library target of src/ (tavorin_layer) has recorded its
# folder and the targets it links; from them, the layer map written here gives each folder the
# folders it may include: its own and those of every target it links, directly or through
# others. The include-graph check reads every file of src/ against that map.
get_property(layers GLOBAL PROPERTY TAVORIN_LAYERS)

# tavorin_layer_closure(<target> <out>): the folders of <target> and of all it links.
function(tavorin_layer_closure target out)
  set(folders)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_property(folder GLOBAL PROPERTY TAVORIN_LAYER_FOLDER_${current})
    if(folder)
      list(APPEND folders ${folder})
    endif()
    get_property(links GLOBAL PROPERTY TAVORIN_LAYER_LINKS_${current})
    foreach(link IN LISTS links)
      if(link IN_LIST layers)
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

set(layer_map ${CMAKE_BINARY_DIR}/layer_map.cmake)
set(map_text "# Written by cmake/LayerChecks.cmake: each folder of src/ and the folders it may include.\n")
foreach(layer IN LISTS layers)
  get_property(folder GLOBAL PROPERTY TAVORIN_LAYER_FOLDER_${layer})
  tavorin_layer_closure(${layer} allowed)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  string(APPEND map_text "set(target_${key} ${layer})\nset(allowed_${key} ${allowed})\n")
  list(APPEND map_folders ${folder})
endforeach()
string(APPEND map_text "set(folders ${map_folders})\n")
file(GENERATE OUTPUT ${layer_map} CONTENT "${map_text}")

set(check_script ${PROJECT_SOURCE_DIR}/cmake/check_include_graph.cmake)

# Every file of src/ includes only from folders its target links.
add_test(NAME src_includes_follow_the_layers
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DLAYER_MAP=${layer_map}
                 -P ${check_script})

# Probes: an include that climbs a layer, or reaches a folder the layer does not link, written
# into a file of the lower layer's folder, is refused with the file's real path.
set(layer_probes
    "platform|console/console.h"
    "console|program/program_state.h"
    "native|morse/sender.h"
    "morse|screenkit/boxwork.h"
    "screenkit|program/program_state.h"
    "program|splash/splash_screen.h"
    "exercises|training/lesson_menu.h"
    "textpractice|exercises/exercise.h"
    "training|shell/main_menu.h"
    "shell|backends/terminal/terminal_backend.h"
    "vga_screen|backends/sdl_window/sdl_window.h"
    "sound|backends/sdl_audio/sdl_tone_sink.h"
    "backends/terminal|console/console.h"
    "backends/sdl_audio|console/console.h"
    "backends/sdl_window|console/console.h"
    "backends/host|console/console.h"
    "backends/interactive|console/console.h")
foreach(probe IN LISTS layer_probes)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 folder)
  list(GET parts 1 header)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${header})
    message(FATAL_ERROR "Layer probe of ${folder}: ${header} is not a header of src/")
  endif()
  string(MAKE_C_IDENTIFIER "${folder}_${header}" name)
  add_test(NAME layer_include_climb_fails.${name}
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
                   -DLAYER_MAP=${layer_map} -DPROBE_FOLDER=${folder} -DPROBE_HEADER=${header}
                   -P ${check_script})
  string(REPLACE "." "\\." header_pattern "${header}")
  set_tests_properties(
    layer_include_climb_fails.${name}
    PROPERTIES PASS_REGULAR_EXPRESSION "src/${folder}/layer_probe\\.cpp: includes ${header_pattern}"
  )
endforeach()
