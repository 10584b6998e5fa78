# Install rules and the Debian package. Included from CMakeLists.txt once the targets exist.
include(GNUInstallDirs)

# The viewers are helper programs, not commands: they go in their own directory under libexec,
# one for each target machine.
set(SELFDOC_STUB_DIR ${CMAKE_INSTALL_LIBEXECDIR}/selfdoc)
# The tool finds the installed viewers from its own directory, so the path between the two is
# fixed here, from the install directories, and a moved tree still works. Full paths, in case
# one of the directories was given as an absolute path.
file(RELATIVE_PATH SELFDOC_VIEWERS_FROM_TOOL ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/selfdoc)
set_property(SOURCE src/files/viewer_image.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             SELFDOC_VIEWERS_FROM_TOOL="${SELFDOC_VIEWERS_FROM_TOOL}")

install(TARGETS selfdoc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${SELFDOC_VIEWER_PROGRAMS} DESTINATION ${SELFDOC_STUB_DIR})
if(NOT SELFDOC_STATIC_VIEWER)
  install(TARGETS selfdoc-viewer RUNTIME DESTINATION ${SELFDOC_STUB_DIR})
endif()
install(FILES ${PROJECT_BINARY_DIR}/docs/selfdoc.1 ${PROJECT_BINARY_DIR}/docs/selfdoc-stub.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/format.md docs/architecture.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Debian copyright file carries the licence text, indented as that format wants it.
file(STRINGS LICENSE license_lines)
set(in_body FALSE)
set(SELFDOC_LICENSE_BODY "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission")
    set(in_body TRUE)
  endif()
  if(in_body)
    if(line STREQUAL "")
      string(APPEND SELFDOC_LICENSE_BODY " .\n")
    else()
      string(APPEND SELFDOC_LICENSE_BODY " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${SELFDOC_LICENSE_BODY}" SELFDOC_LICENSE_BODY)
string(PREPEND SELFDOC_LICENSE_BODY " ")
configure_file(packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME selfdoc)
set(CPACK_PACKAGE_VENDOR "the selfdoc developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compile text documents into programs that show themselves")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A distributor sets the contact on the cmake command line (-DCPACK_PACKAGE_CONTACT=...).
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "selfdoc developers <selfdoc@localhost>")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The dependencies are read from the binaries (dpkg-shlibdeps), so they name the libraries the
# build really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's long description; CPack puts the summary above it and indents it.
set(CPACK_PACKAGE_DESCRIPTION
    "selfdoc turns a plain text document, written in a small markup, into one
executable file: a compact viewer followed by the compiled document.
Running the file shows the document in the terminal, with a title row,
an intro window, a topics menu with submenus and scrolling entry windows
that can be searched, printed as plain text or PostScript, and saved.

The selfdoc tool builds such files, shows the document in any of them,
lists their records, and gives back the source they were built from.")
include(CPack)
