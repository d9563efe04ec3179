# The CMake package: find_package(QnPins) gives the targets QnPins::host, QnPins::pins,
# QnPins::stdtypes, QnPins::forms and (when it was built) QnPins::qt, with their include folders
# and dependencies, and the function qn_form_resource.
include(CMakePackageConfigHelpers)

set(QnPinsPackageDir ${CMAKE_INSTALL_LIBDIR}/cmake/QnPins)
get_property(QNPINS_LIBRARIES GLOBAL PROPERTY QNPINS_INSTALLED_LIBRARIES)

install(EXPORT QnPinsTargets NAMESPACE QnPins:: DESTINATION ${QnPinsPackageDir})
configure_package_config_file(cmake/QnPinsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QnPinsConfig.cmake
  INSTALL_DESTINATION ${QnPinsPackageDir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QnPinsConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/QnPinsConfig.cmake
    ${PROJECT_BINARY_DIR}/QnPinsConfigVersion.cmake
    cmake/FormResource.cmake
  DESTINATION ${QnPinsPackageDir})
