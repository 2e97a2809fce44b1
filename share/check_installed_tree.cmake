# Installs the build into a scratch folder, as `make install` or the package would, and checks
# that a desktop and a software centre find there what they look for: every file in its place,
# and metadata whose launcher, icon and release validate together (appstreamcli validate-tree).
# Usage: cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -P check_installed_tree.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${SCRATCH}/usr
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()

set(expected
    usr/bin/tavorin
    usr/share/man/man1/tavorin.1
    usr/share/man/pt_BR/man1/tavorin.1
    usr/share/applications/tavorin.desktop
    usr/share/icons/hicolor/scalable/apps/tavorin.svg
    usr/share/metainfo/io.github.tavorin.Tavorin.metainfo.xml)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${SCRATCH}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

execute_process(COMMAND appstreamcli validate-tree --no-net --strict ${SCRATCH}
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree:\n${report}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
