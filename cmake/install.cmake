# Installation: the header, both shared libraries with their SONAME links, a
# CMake package (find_package(nepdi CONFIG) -> nepdi::nepdi), a pkg-config
# file and the manual pages.
#
# Everything lands under GNUInstallDirs paths relative to the prefix, so
# `cmake --install build --prefix DIR` works for any DIR chosen at install
# time; the package files find their prefix from their own location.
include(CMakePackageConfigHelpers)

set(NEPDI_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/nepdi" CACHE STRING
  "Where the CMake package files go, relative to the prefix")
set(NEPDI_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
  "Where nepdi.pc goes, relative to the prefix")

# The installed libnepdi finds libnepcore beside itself, at run time and when
# a program is linked with nothing but -lnepdi (GNU ld follows DT_RUNPATH with
# $ORIGIN when it looks for a library's own dependencies).
set_target_properties(nepdi PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS nepdi nepcore
  EXPORT nepdiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT Runtime
    NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/nepdi.h ${PROJECT_SOURCE_DIR}/src/core/nepcore.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT Development)

# The core allocator's header sits beside nepdi.h once installed.
set_property(TARGET nepcore APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(EXPORT nepdiTargets
  NAMESPACE nepdi::
  FILE nepdiTargets.cmake
  DESTINATION ${NEPDI_INSTALL_CMAKEDIR}
  COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/nepdiConfig.cmake.in
  ${PROJECT_BINARY_DIR}/nepdiConfig.cmake
  INSTALL_DESTINATION ${NEPDI_INSTALL_CMAKEDIR})
# Same major version = same SONAME = a drop-in replacement.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/nepdiConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/nepdiConfig.cmake ${PROJECT_BINARY_DIR}/nepdiConfigVersion.cmake
  DESTINATION ${NEPDI_INSTALL_CMAKEDIR}
  COMPONENT Development)

# pkg-config: paths are written relative to the .pc file's own directory
# whenever the install dirs are relative, so the file stays right under any
# install-time prefix.
function(nepdi_pc_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
if(IS_ABSOLUTE "${NEPDI_INSTALL_PKGCONFIGDIR}")
  set(NEPDI_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _nepdi_up "/root/${NEPDI_INSTALL_PKGCONFIGDIR}" "/root")
  string(REGEX REPLACE "/$" "" _nepdi_up "${_nepdi_up}")
  set(NEPDI_PC_PREFIX "\${pcfiledir}/${_nepdi_up}")
endif()
nepdi_pc_path(NEPDI_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
nepdi_pc_path(NEPDI_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/nepdi.pc.in ${PROJECT_BINARY_DIR}/nepdi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/nepdi.pc
  DESTINATION ${NEPDI_INSTALL_PKGCONFIGDIR}
  COMPONENT Development)

# Manual pages: one per family plus the overview, and for every function a
# one-line page that sources its family's page, so `man nepsGFMul_8u` works.
file(GLOB NEPDI_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.3)
set(NEPDI_MAN_LINKS
  "nepdi:nepdiGetLibVersion"
  "nepdi_field:nepsGFGetSize_8u nepsGFInit_8u"
  "nepdi_element:nepsGFAdd_8u nepsGFSub_8u nepsGFNeg_8u nepsGFMul_8u nepsGFDiv_8u nepsGFInv_8u nepsGFPow_8u nepsGFExpAlpha_8u nepsGFLogAlpha_8u"
  "nepdi_poly_object:nepsPolyGFGetSize_8u nepsPolyGFInit_8u nepsPolyGFSetCoeffs_8u nepsPolyGFSetDegree_8u nepsPolyGFGetRef_8u nepsPolyGFCopy_8u"
  "nepdi_poly_arith:nepsPolyGFAdd_8u nepsPolyGFSub_8u nepsPolyGFShlC_8u nepsPolyGFShrC_8u nepsPolyGFDerive_8u nepsPolyGFValue_8u nepsPolyGFMul_8u nepsPolyGFDiv_8u nepsPolyGFMod_8u nepsPolyGFGCD_8u nepsPolyGFRoots_8u"
  "nepdi_poly_tests:nepsPolyGFIrreducible_8u nepsPolyGFPrimitive_8u nepMalloc nepFree"
  "nepdi_rs_encode:nepsRSEncodeGetSize_8u nepsRSEncodeInit_8u nepsRSEncodeGetBufferSize_8u nepsRSEncode_8u"
  "nepdi_rs_decode:nepsRSDecodeGetSize_8u nepsRSDecodeInit_8u nepsRSDecodeBMGetBufferSize_8u nepsRSDecodeEEGetBufferSize_8u nepsRSDecodeBM_8u nepsRSDecodeEE_8u")
set(NEPDI_MAN_LINK_FILES)
foreach(entry IN LISTS NEPDI_MAN_LINKS)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 page)
  list(GET parts 1 names)
  separate_arguments(names)
  foreach(name IN LISTS names)
    set(link ${PROJECT_BINARY_DIR}/man3/${name}.3)
    file(CONFIGURE OUTPUT ${link} CONTENT ".so man3/${page}.3\n")
    list(APPEND NEPDI_MAN_LINK_FILES ${link})
  endforeach()
endforeach()
install(FILES ${NEPDI_MAN_PAGES} ${NEPDI_MAN_LINK_FILES}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT Documentation)

# The tool installs itself (tools/); it finds the library under any prefix.
if(TARGET nepdi-rs)
  set_target_properties(nepdi-rs PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
