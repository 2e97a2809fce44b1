cmake_policy(VERSION 3.25)
# Fails when a file of SOURCE_DIR includes a header of a folder that its folder's target does
# not link, as LAYER_MAP (written by LayerChecks.cmake) says. The files directly in SOURCE_DIR
# are the programs' mains, which put the layers together and may include any of them. Run as
#   cmake -DSOURCE_DIR=<src> -DLAYER_MAP=<map> -P check_include_graph.cmake
# With -DPROBE_FOLDER=<folder> -DPROBE_HEADER=<header> it checks, instead of the tree, one
# file of that folder that includes that header, and reports as it would for a real file.
include(${LAYER_MAP})

# The folder of src/ whose target owns <file>: the longest recorded folder it lies in.
function(owning_folder file out)
  set(best "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    if(file MATCHES "^${folder}/[^/]+$" AND length GREATER best_length)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)

# check_includes(<file under src/> <its include lines>)
macro(check_includes file includes)
  owning_folder(${file} from)
  get_filename_component(file_dir ${file} DIRECTORY)
  if(from STREQUAL "" AND NOT file_dir STREQUAL "")
    string(APPEND faults "  src/${file}: its folder belongs to no library of src/CMakeLists.txt\n")
  endif()
  if(NOT from STREQUAL "")
    string(MAKE_C_IDENTIFIER "${from}" key)
    foreach(line IN LISTS ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      if(NOT EXISTS ${SOURCE_DIR}/${header})
        string(APPEND faults "  src/${file}: includes ${header}, which is not a file of src/\n")
        continue()
      endif()
      owning_folder(${header} to)
      if(NOT to IN_LIST allowed_${key})
        string(APPEND faults "  src/${file}: includes ${header}, but ${target_${key}} does not "
                             "link the library of ${to}/\n")
      endif()
    endforeach()
  endif()
  math(EXPR checked "${checked} + 1")
endmacro()

if(DEFINED PROBE_FOLDER)
  set(probe_lines "#include \"${PROBE_HEADER}\"")
  check_includes(${PROBE_FOLDER}/layer_probe.cpp probe_lines)
else()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"[^\"]+\"")
    check_includes(${file} lines)
  endforeach()
endif()

if(faults)
  message(FATAL_ERROR "Includes that cross the layers:\n${faults}")
endif()
message(STATUS "${checked} files, each including only from the libraries its own links")
