# qn_library(Name Sources... LINKS Libraries... [HEADERS Folders...] [NO_INSTALL]): the library
# QnPins_<Name>, also known as QnPins::<Name>, of the sources named (relative to the calling
# folder), linked to the libraries after LINKS. Static unless BUILD_SHARED_LIBS is on. Code that
# uses it includes its headers by their path below the project folder ("pins/QnPins.h"), in the
# tree as after the install.
#
# Unless NO_INSTALL is given, the library installs with the QnPins package, as
# lib/libqnpins-<Name>, with its public headers under include/qnpins: every header of the
# calling folder (or of its HEADERS subfolders) except those in internal/ folders, which only the
# library's own files use. A pkg-config file qnpins-<Name>.pc describes it.
set_property(GLOBAL PROPERTY QNPINS_INSTALLED_LIBRARIES "")

function(qn_library Name)
  cmake_parse_arguments(PARSE_ARGV 1 QN_LIBRARY "NO_INSTALL" "" "LINKS;HEADERS")
  set(Target QnPins_${Name})
  add_library(${Target} ${QN_LIBRARY_UNPARSED_ARGUMENTS})
  add_library(QnPins::${Name} ALIAS ${Target})
  target_link_libraries(${Target} PUBLIC ${QN_LIBRARY_LINKS})
  target_compile_features(${Target} PUBLIC cxx_std_20)
  target_include_directories(${Target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qnpins>)
  set_target_properties(${Target} PROPERTIES
    EXPORT_NAME ${Name}
    OUTPUT_NAME qnpins-${Name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  if(QN_LIBRARY_NO_INSTALL OR NOT QNPINS_INSTALL)
    return()
  endif()

  install(TARGETS ${Target} EXPORT QnPinsTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(RELATIVE_PATH Folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(Headers ${QN_LIBRARY_HEADERS})
  if(NOT Headers)
    set(Headers .)
  endif()
  foreach(Sub IN LISTS Headers)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${Sub}/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qnpins/${Folder}/${Sub}
      FILES_MATCHING PATTERN "*.h"
      PATTERN "internal" EXCLUDE)
  endforeach()
  qn_pkg_config(${Name} ${QN_LIBRARY_LINKS})
  set_property(GLOBAL APPEND PROPERTY QNPINS_INSTALLED_LIBRARIES ${Name})
endfunction()

# qn_pkg_config(Name Links...): writes and installs qnpins-<Name>.pc. A link to another QnPins
# library or to Qt becomes a Requires entry, the thread library a -pthread.
function(qn_pkg_config Name)
  set(Requires "")
  set(Libs "-L\${libdir} -lqnpins-${Name}")
  foreach(Link IN LISTS ARGN)
    if(Link MATCHES "^QnPins::(.+)$")
      list(APPEND Requires qnpins-${CMAKE_MATCH_1})
    elseif(Link MATCHES "^Qt6::(.+)$")
      list(APPEND Requires Qt6${CMAKE_MATCH_1})
    elseif(Link STREQUAL "Threads::Threads")
      string(APPEND Libs " -pthread")
    else()
      message(FATAL_ERROR "qn_pkg_config: no pkg-config form known for ${Link} of ${Name}")
    endif()
  endforeach()
  list(JOIN Requires ", " Requires)
  # The file finds the prefix from its own place, so that the install may go anywhere.
  file(RELATIVE_PATH Up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" Up "${Up}")
  set(File ${PROJECT_BINARY_DIR}/pkgconfig/qnpins-${Name}.pc)
  file(GENERATE OUTPUT ${File} CONTENT
"prefix=\${pcfiledir}/${Up}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: qnpins-${Name}
Description: ${PROJECT_DESCRIPTION}: the ${Name} library
Version: ${PROJECT_VERSION}
Requires: ${Requires}
Libs: ${Libs}
Cflags: -I\${includedir}/qnpins -std=c++20
")
  install(FILES ${File} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
