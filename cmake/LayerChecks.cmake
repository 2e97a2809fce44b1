# Tests of the build's shape. Each probe is a one-line source that includes a header of a
# higher layer (or of a layer it does not link), compiled with the include directories of
# the lower one: it passes only when the compiler answers that the header is not found.
set(layer_probes
    "tavorin_platform|console/console.h"
    "tavorin_console|program/program_state.h"
    "tavorin_native|morse/sender.h"
    "tavorin_morse|screenkit/boxwork.h"
    "tavorin_screenkit|program/program_state.h"
    "tavorin_program|splash/splash_screen.h"
    "tavorin_exercises|training/lesson_menu.h"
    "tavorin_textpractice|exercises/exercise.h"
    "tavorin_training|shell/main_menu.h"
    "tavorin_shell|platform/terminal/terminal_backend.h"
    "tavorin_shell|platform/headless/headless_console.h"
    "tavorin_terminal|console/console.h"
    "tavorin_sdl_audio|console/console.h"
    "tavorin_sdl_window|console/console.h"
    "tavorin_host|platform/headless/virtual_clock.h")
set(probe_dir ${CMAKE_BINARY_DIR}/layer_probes)
foreach(probe IN LISTS layer_probes)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 layer)
  list(GET parts 1 header)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${header})
    message(FATAL_ERROR "Layer probe of ${layer}: ${header} is not a header of src/")
  endif()
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  file(WRITE ${probe_dir}/${name}.cpp "#include \"${header}\"\n")
  add_library(probe_${name} OBJECT EXCLUDE_FROM_ALL ${probe_dir}/${name}.cpp)
  target_link_libraries(probe_${name} PRIVATE ${layer})
  add_test(NAME layer_include_climb_fails.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${name})
  string(REPLACE "." "\\." header_pattern "${header}")
  set_tests_properties(
    layer_include_climb_fails.${name}
    PROPERTIES PASS_REGULAR_EXPRESSION "'?${header_pattern}'?:? (No such file|file not found)"
               RESOURCE_LOCK build_tree)
endforeach()

# The folders under src/ include one another one way only.
add_test(NAME src_include_graph_has_no_circle
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -P
                 ${PROJECT_SOURCE_DIR}/cmake/check_include_graph.cmake)
