# Installing Folianex like any desktop program (cmake --install), and its Debian package (cpack).
include(GNUInstallDirs)

set(FOLIAN_APP_ID org.folianex.Folianex)
set(FOLIAN_MAINTAINER "Folianex developers <folianex@example.org>")
# Debian keeps a package's documents under its own name.
set(FOLIAN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/folianex)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The installed program finds its samples relative to its own folder, wherever the tree was
# installed; run from the build tree it takes them from the source tree.
file(RELATIVE_PATH FOLIAN_SAMPLES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/folianex/samples)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/import/WorkingDirectory.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             FOLIAN_SAMPLES_FROM_BIN="${FOLIAN_SAMPLES_FROM_BIN}"
             FOLIAN_SOURCE_SAMPLES="${CMAKE_SOURCE_DIR}/resources/samples")

install(TARGETS folian folian-cli folian-dde folian-seed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/samples/pubmed-sample.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/folianex/samples)
# The program shows the guide from its own resources; the installed copy is for a browser.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${FOLIAN_DOCDIR}/help)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FOLIAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${FOLIAN_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${FOLIAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${FOLIAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/folianex-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${FOLIAN_APP_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/folianex-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${FOLIAN_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/folian-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME folian-cli)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${FOLIAN_DOCDIR})

# The Writer extension: unpacked where LibreOffice takes its bundled extensions from (Debian's
# LibreOffice is in PREFIX/lib/libreoffice whatever the multiarch library folder), so that every
# user's Writer has it at its next start; and the .oxt itself, for `unopkg add` where LibreOffice
# lives elsewhere.
set(FOLIAN_LIBREOFFICE_EXTENSIONS lib/libreoffice/share/extensions CACHE STRING
    "Where LibreOffice finds bundled extensions, relative to the install prefix")
install(DIRECTORY ${CMAKE_BINARY_DIR}/writer/oxt-stage/ DESTINATION ${FOLIAN_LIBREOFFICE_EXTENSIONS}/folianex
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN "__pycache__" EXCLUDE)
install(FILES ${FOLIAN_OXT} DESTINATION ${CMAKE_INSTALL_DATADIR}/folianex)

find_program(FOLIAN_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${FOLIAN_GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
set(FOLIAN_PACKAGING_OUTPUTS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${FOLIAN_DOCDIR})

# Manual pages from the programs' own --help, so they say what the programs say.
find_program(FOLIAN_HELP2MAN help2man)
if(FOLIAN_HELP2MAN)
  set(FOLIAN_MAN_NAMES
      "folian=literature reference manager for the desktop"
      "folian-cli=work on Folianex reference files from the command line"
      "folian-dde=send a reference to a running Folianex and print its citation"
      "folian-seed=give a directory Folianex's starter style file")
  foreach(entry IN LISTS FOLIAN_MAN_NAMES)
    string(REGEX REPLACE "=.*" "" program "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" name "${entry}")
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(include)
    set(includeDepends)
    if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/${program}.h2m)
      set(include --include=${CMAKE_SOURCE_DIR}/packaging/${program}.h2m)
      set(includeDepends ${CMAKE_SOURCE_DIR}/packaging/${program}.h2m)
    endif()
    # folian-cli's page has a section per subcommand, with the help each prints.
    if(program STREQUAL "folian-cli")
      set(subcommands ${CMAKE_BINARY_DIR}/man/folian-cli-subcommands.h2m)
      add_custom_command(OUTPUT ${subcommands}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                         COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/cli-subcommands-h2m.sh
                                 $<TARGET_FILE:folian-cli> ${subcommands}
                         DEPENDS folian-cli ${CMAKE_SOURCE_DIR}/packaging/cli-subcommands-h2m.sh VERBATIM)
      list(APPEND include --include=${subcommands})
      list(APPEND includeDepends ${subcommands})
    endif()
    add_custom_command(OUTPUT ${page}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${FOLIAN_HELP2MAN} --no-info --no-discard-stderr --section=1
                               --version-string=${PROJECT_VERSION} --name=${name} ${include}
                               --output=${page} $<TARGET_FILE:${program}>
                       COMMAND ${FOLIAN_GZIP} -9nf ${page}
                       DEPENDS ${program} ${includeDepends} VERBATIM)
    list(APPEND FOLIAN_PACKAGING_OUTPUTS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(WARNING "help2man was not found: the manual pages are not made or installed")
endif()
add_custom_target(packaging_files ALL DEPENDS ${FOLIAN_PACKAGING_OUTPUTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folianex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${FOLIAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "literature reference manager for the desktop")
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY first and indents this itself; an empty line
# becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Folianex keeps journal articles and books in reference files and shows one
reference at a time: authors, title, source and abstract. It imports
literature searches (PubMed, RIS, BibTeX, CSL-JSON), formats citations in
journal styles of the user's own for the clipboard, searches, keeps the
references of a paper as a project and prints.

folian-cli works on the same files from the command line, and an extension
for LibreOffice Writer keeps live citations and a bibliography in documents.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries the programs link: the window system's platform plugin and the font every dialog's
# layout is measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# The Writer extension needs Writer and its Python bridge; Folianex runs without them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, python3-uno")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
