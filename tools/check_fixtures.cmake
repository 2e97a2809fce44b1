# Draws the splash test pictures into SCRATCH and compares them with those in COMMITTED.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${GENERATOR} fixtures ${SCRATCH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_splash fixtures failed: ${result}")
endif()
file(GLOB drawn RELATIVE ${SCRATCH} ${SCRATCH}/*)
foreach(name IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from the generator's output; run the splash_fixtures target")
  endif()
endforeach()
