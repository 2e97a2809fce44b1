# Renders a manual page the way man(1) does, with every groff warning on (-ww), and fails on any
# word on standard error: a warning is text that a reader sees broken or not at all.
# Usage: cmake -DPAGE=tavorin.1 -P check_man_page.cmake (with MANWIDTH set for the width).
execute_process(
  COMMAND man --warnings=w -E UTF-8 -l -Tutf8 ${PAGE}
  OUTPUT_VARIABLE rendered
  ERROR_VARIABLE complaints
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT complaints STREQUAL "")
  message(FATAL_ERROR "man ${PAGE} (exit status ${status}):\n${complaints}")
endif()
if(NOT rendered MATCHES "tavorin")
  message(FATAL_ERROR "man ${PAGE} rendered nothing")
endif()
