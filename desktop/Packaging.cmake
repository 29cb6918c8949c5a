# cpack -G DEB: a Debian package of what `cmake --install` installs, under /usr.
set(CPACK_PACKAGE_NAME zelumo)
set(CPACK_PACKAGE_VENDOR "Nuvrak Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding fifteen puzzle")
set(CPACK_PACKAGE_DESCRIPTION "Fifteen numbered tiles and one empty square on a 4 x 4 board, in one
small window: slide the tiles back into order, 1 to 15, against the clock.
Tiles turn yellow on their home squares; three levels hide the numbers
more and more, and the ten best times of each level are kept.
.
The game's dialogs and its Read Me are in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(ZELUMO_PACKAGE_MAINTAINER "Nuvrak Software <games@nuvraksoftware.com>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELUMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcanberra is opened at the first beep, not linked, so shlibdeps cannot
# see it: the package that holds it here (libcanberra0; libcanberra0t64
# since Debian 13).
set(ZELUMO_CANBERRA_PACKAGE libcanberra0)
find_library(ZELUMO_CANBERRA_LIBRARY NAMES libcanberra.so.0)
if(ZELUMO_CANBERRA_LIBRARY)
  file(REAL_PATH ${ZELUMO_CANBERRA_LIBRARY} canberra_file)
  foreach(path IN ITEMS ${canberra_file} ${ZELUMO_CANBERRA_LIBRARY})
    execute_process(COMMAND dpkg-query -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
      set(ZELUMO_CANBERRA_PACKAGE ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
endif()
# The Japanese face the windows are laid out for, and the desktop's event
# sounds. The game runs without them (the beep falls back to the X bell).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, ${ZELUMO_CANBERRA_PACKAGE}, sound-theme-freedesktop, \
libcanberra-pulse, gsettings-desktop-schemas")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
