# Install rules and packages.
#
# Layout (prefix P; the same for `cmake --install --prefix P`, the .tar.gz and the .deb with P = /usr):
#   P/lib/lexidor/   lexidor, lexidor-find, lexidor-import, lexidor-check, lexidor-export and lexidor.dat, side
#                    by side: each program reads the
#                    lexidor.dat beside its own executable, so the folder works wherever it is copied.
#   P/bin/           relative symbolic links to those programs, for the PATH (the programs resolve the link and
#                    still find lexidor.dat beside the real file).
#   P/share/         the desktop entry, the AppStream metainfo, hicolor icons 16-256, the documentation and the
#                    bash completion of the tools.
# On Windows everything goes flat into P: the programs with lexidor.dat, README.md, and licenses/ with our licence,
# Qt's (linked statically into lexidor.exe) and a note on what each covers and how to relink with another Qt.
#
# The dictionary installed is the bundled sample; a packager who wants the imported stardict-czech dictionary
# (GPL-2+) sets LEXIDOR_INSTALL_STARDICT_DICTIONARY, which also installs its copyright notice.
include(GNUInstallDirs)

option(LEXIDOR_INSTALL_STARDICT_DICTIONARY
       "Install the dictionary imported from stardict-czech (GPL-2+) instead of the bundled sample" OFF)
set(LEXIDOR_RELEASE_DATE "2026-12-14" CACHE STRING "Date of this version in the AppStream metainfo (YYYY-MM-DD)")
set(LEXIDOR_APP_ID "org.example.lexidor")

if(WIN32)
    set(LEXIDOR_INSTALL_PROGRAM_DIR .)
    set(LEXIDOR_INSTALL_DOC_DIR .)
else()
    set(LEXIDOR_INSTALL_PROGRAM_DIR lib/lexidor)
    set(LEXIDOR_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lexidor)
endif()

set(_lexidor_programs lexidor-find lexidor-import lexidor-check lexidor-export)
if(LEXIDOR_BUILD_UI)
    list(PREPEND _lexidor_programs lexidor)
endif()
install(TARGETS ${_lexidor_programs} RUNTIME DESTINATION ${LEXIDOR_INSTALL_PROGRAM_DIR})

# Bash completion of the tools, in the folder bash-completion loads it from by the command's name: its
# completionsdir (pkg-config) taken below our own prefix, or share/bash-completion/completions without it.
if(UNIX AND NOT APPLE)
    set(LEXIDOR_COMPLETIONS_DIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_get_variable(_lexidor_completions bash-completion completionsdir)
        pkg_get_variable(_lexidor_completions_prefix bash-completion prefix)
        if(_lexidor_completions_prefix AND _lexidor_completions MATCHES "^${_lexidor_completions_prefix}/(.+)$")
            set(LEXIDOR_COMPLETIONS_DIR ${CMAKE_MATCH_1})
        endif()
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/bash-completion/lexidor-find
                  ${PROJECT_SOURCE_DIR}/dist/linux/bash-completion/lexidor-import
                  ${PROJECT_SOURCE_DIR}/dist/linux/bash-completion/lexidor-check
                  ${PROJECT_SOURCE_DIR}/dist/linux/bash-completion/lexidor-export
            DESTINATION ${LEXIDOR_COMPLETIONS_DIR} COMPONENT bash-completion)
endif()

if(LEXIDOR_INSTALL_STARDICT_DICTIONARY)
    if(NOT LEXIDOR_DICTIONARY_FROM_STARDICT)
        message(FATAL_ERROR "LEXIDOR_INSTALL_STARDICT_DICTIONARY needs the build to import ${LEXIDOR_STARDICT_IFO} "
                            "(install stardict-czech; do not set LEXIDOR_USE_SAMPLE_DICTIONARY; no cross build)")
    endif()
    install(FILES ${LEXIDOR_BUILT_DICTIONARY} DESTINATION ${LEXIDOR_INSTALL_PROGRAM_DIR})
    install(FILES /usr/share/doc/stardict-czech/copyright DESTINATION ${LEXIDOR_INSTALL_DOC_DIR}
            RENAME lexidor.dat.copyright)
else()
    install(FILES ${LEXIDOR_SAMPLE_DICTIONARY} DESTINATION ${LEXIDOR_INSTALL_PROGRAM_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})

if(WIN32)
    # Our licence is the GPL, version 3 or later: the LICENSE file of the source, or the same text from Debian's
    # common licences.
    set(_lexidor_licence ${PROJECT_SOURCE_DIR}/LICENSE)
    if(NOT EXISTS ${_lexidor_licence})
        set(_lexidor_licence /usr/share/common-licenses/GPL-3)
    endif()
    install(FILES ${_lexidor_licence} DESTINATION licenses RENAME lexidor-GPL-3.0-or-later.txt)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/LICENSES.txt DESTINATION licenses)
    if(LEXIDOR_BUILD_UI)
        # scripts/build-qt-windows.sh keeps Qt's licence texts and Debian's copyright record in <Qt>/licenses.
        get_filename_component(_lexidor_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
        install(DIRECTORY ${_lexidor_qt_prefix}/licenses/ DESTINATION licenses/qt)
    endif()
endif()

if(NOT WIN32)
    foreach(_program IN LISTS _lexidor_programs)
        file(RELATIVE_PATH _target /p/${CMAKE_INSTALL_BINDIR} /p/${LEXIDOR_INSTALL_PROGRAM_DIR}/${_program})
        install(CODE "
            set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\")
            message(STATUS \"Installing: \${_link} -> ${_target}\")
            file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(REMOVE \"\${_link}\")
            file(CREATE_LINK \"${_target}\" \"\${_link}\" SYMBOLIC)
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")")
    endforeach()
endif()

# Desktop integration on Linux and other freedesktop systems, for the window only.
if(LEXIDOR_BUILD_UI AND UNIX AND NOT APPLE)
    set(_lexidor_dist ${PROJECT_SOURCE_DIR}/dist/linux)
    set(_lexidor_desktop ${_lexidor_dist}/${LEXIDOR_APP_ID}.desktop)
    set(_lexidor_metainfo ${CMAKE_BINARY_DIR}/dist/${LEXIDOR_APP_ID}.metainfo.xml)
    configure_file(${_lexidor_dist}/${LEXIDOR_APP_ID}.metainfo.xml.in ${_lexidor_metainfo} @ONLY)
    install(FILES ${_lexidor_desktop} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    install(FILES ${_lexidor_metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

    # hicolor icons, drawn from the application icon at build time.
    find_program(LEXIDOR_CONVERT convert)
    find_program(LEXIDOR_IDENTIFY identify)
    if(NOT LEXIDOR_CONVERT OR NOT LEXIDOR_IDENTIFY)
        message(FATAL_ERROR "The desktop icons need ImageMagick's convert and identify (Debian: imagemagick)")
    endif()
    set(_lexidor_icon_dir ${CMAKE_BINARY_DIR}/dist/icons)
    set(_lexidor_icons)
    foreach(_size 16 22 24 32 48 64 128 256)
        list(APPEND _lexidor_icons ${_lexidor_icon_dir}/hicolor/${_size}x${_size}/apps/lexidor.png)
    endforeach()
    # The .ico holds 16 to 64; 128 and 256 are drawn at their size as PNGs beside it.
    set(_lexidor_icon_sources ${PROJECT_SOURCE_DIR}/assets/icons/lexidor.ico
                              ${PROJECT_SOURCE_DIR}/assets/icons/lexidor-128.png
                              ${PROJECT_SOURCE_DIR}/assets/icons/lexidor-256.png)
    add_custom_command(
        OUTPUT ${_lexidor_icons}
        COMMAND ${_lexidor_dist}/make-icons.sh ${PROJECT_SOURCE_DIR}/assets/icons/lexidor.ico ${_lexidor_icon_dir}
                ${PROJECT_SOURCE_DIR}/assets/icons/lexidor-128.png ${PROJECT_SOURCE_DIR}/assets/icons/lexidor-256.png
        DEPENDS ${_lexidor_dist}/make-icons.sh ${_lexidor_icon_sources}
        COMMENT "Drawing the hicolor icons from lexidor.ico and its large PNGs"
        VERBATIM)
    add_custom_target(lexidor_desktop_icons ALL DEPENDS ${_lexidor_icons})
    install(DIRECTORY ${_lexidor_icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)

    if(BUILD_TESTING)
        find_program(LEXIDOR_DESKTOP_FILE_VALIDATE desktop-file-validate)
        find_program(LEXIDOR_APPSTREAMCLI appstreamcli)
        if(LEXIDOR_DESKTOP_FILE_VALIDATE)
            add_test(NAME desktop_file_validate COMMAND ${LEXIDOR_DESKTOP_FILE_VALIDATE} ${_lexidor_desktop})
            # It prints hints and warnings but exits 0 on them; any output means something to fix.
            set_tests_properties(desktop_file_validate PROPERTIES FAIL_REGULAR_EXPRESSION ".")
        endif()
        if(LEXIDOR_APPSTREAMCLI)
            add_test(NAME appstream_validate
                     COMMAND ${LEXIDOR_APPSTREAMCLI} validate --no-net --pedantic ${_lexidor_metainfo})
        endif()
    endif()
endif()

# Packages: a .tar.gz of the relocatable folder and a .deb (Linux); a .zip on Windows.
set(CPACK_PACKAGE_NAME lexidor)
set(CPACK_PACKAGE_VENDOR "Lexidor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dictionary of foreign words for Czech readers")
# One text with line breaks: the .deb takes its lines as the long description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Lexidor cizích slov looks up foreign words and shows their Czech meanings:\n"
       "words that begin with or contain a text, meanings that contain a text, and\n"
       "all words under one initial letter. It reads its dictionary, lexidor.dat,\n"
       "from the folder of the program. lexidor-find looks words up from the\n"
       "command line, lexidor-import turns a StarDict or dictd dictionary or a\n"
       "text table into a lexidor.dat, lexidor-check reports the slips of a\n"
       "hand-edited lexidor.dat, and lexidor-export writes it for StarDict and\n"
       "dictd readers or as a tab-separated table.")
if(LEXIDOR_CONTACT)
    set(CPACK_PACKAGE_CONTACT "${LEXIDOR_CONTACT}")
else()
    set(CPACK_PACKAGE_CONTACT "lexidor@example.invalid")
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY lexidor)
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME "lexidor-${PROJECT_VERSION}-win64")
else()
    set(CPACK_PACKAGE_FILE_NAME "lexidor-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lexidor developers <${CPACK_PACKAGE_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NOT LEXIDOR_INSTALL_STARDICT_DICTIONARY)
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS stardict-czech)
endif()

# The .deb installs under /usr; the archives keep the relocatable folder (programs in lib/lexidor, links in bin).
set(_lexidor_cpack_config ${CMAKE_BINARY_DIR}/LexidorCPackOptions.cmake)
file(WRITE ${_lexidor_cpack_config} [=[
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
]=])
set(CPACK_PROJECT_CONFIG_FILE ${_lexidor_cpack_config})
# Licence, changelog and manual pages, as Debian's policy asks of a package (Linux and other Unix systems):
#   P/share/doc/lexidor/copyright      machine-readable: the project's GPL-3.0-or-later, and the dictionary data's
#                                      licence when the imported stardict-czech data is installed
#   P/share/doc/lexidor/changelog.gz   dist/debian/changelog
#   P/share/man/man1/*.1.gz            lexidor(1) written by hand; lexidor-find(1), lexidor-import(1),
#                                      lexidor-check(1) and lexidor-export(1) made by help2man from the programs'
#                                      --help and --version at build time
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
    set(_lexidor_doc_build ${CMAKE_BINARY_DIR}/dist/doc)
    set(LEXIDOR_CONTACT_ADDRESS "${CPACK_PACKAGE_CONTACT}")
    set(LEXIDOR_DATA_COMMENT "")
    set(LEXIDOR_DATA_STANZA "")
    if(LEXIDOR_INSTALL_STARDICT_DICTIONARY)
        string(CONCAT LEXIDOR_DATA_COMMENT "\n .\n The installed lexidor.dat is imported from Debian's stardict-czech "
               "(Slovník cizích\n slov); its notice is share/doc/lexidor/lexidor.dat.copyright.")
        string(CONCAT LEXIDOR_DATA_STANZA
               "\nFiles: lib/lexidor/lexidor.dat\n"
               "Copyright: the authors named in share/doc/lexidor/lexidor.dat.copyright\n"
               "License: GPL-2.0-or-later\n"
               " On Debian systems, the complete text of the GNU General Public License\n"
               " version 2 can be found in \"/usr/share/common-licenses/GPL-2\".\n")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/dist/debian/copyright.in ${_lexidor_doc_build}/copyright @ONLY)
    install(FILES ${_lexidor_doc_build}/copyright DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})

    find_program(LEXIDOR_GZIP gzip REQUIRED)
    find_program(LEXIDOR_HELP2MAN help2man)
    if(NOT LEXIDOR_HELP2MAN)
        message(FATAL_ERROR "The manual pages of the tools need help2man (Debian: help2man)")
    endif()
    # gzip -9n: the same bytes every time (no name, no time stamp), as Debian wants.
    set(_lexidor_docs)
    add_custom_command(
        OUTPUT ${_lexidor_doc_build}/changelog.gz
        COMMAND ${LEXIDOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/debian/changelog > ${_lexidor_doc_build}/changelog.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/dist/debian/changelog
        VERBATIM)
    list(APPEND _lexidor_docs ${_lexidor_doc_build}/changelog.gz)
    install(FILES ${_lexidor_doc_build}/changelog.gz DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})

    set(_lexidor_man_dir ${CMAKE_INSTALL_MANDIR}/man1)
    if(TARGET lexidor)
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/lexidor.1.gz
            COMMAND ${LEXIDOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/linux/lexidor.1 > ${_lexidor_doc_build}/lexidor.1.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/dist/linux/lexidor.1
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/lexidor.1.gz)
        install(FILES ${_lexidor_doc_build}/lexidor.1.gz DESTINATION ${_lexidor_man_dir})
    endif()
    set(_lexidor_man_names_lexidor-find "look words up in a lexidor.dat dictionary")
    set(_lexidor_man_names_lexidor-import "turn a StarDict or dictd dictionary or a text table into a lexidor.dat")
    set(_lexidor_man_names_lexidor-check "report the slips of a hand-edited lexidor.dat")
    set(_lexidor_man_names_lexidor-export "write a lexidor.dat for StarDict or dictd readers, or as a table")
    foreach(_tool lexidor-find lexidor-import lexidor-check lexidor-export)
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/${_tool}.1.gz
            COMMAND ${LEXIDOR_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1
                    "--name=${_lexidor_man_names_${_tool}}"
                    --output=${_lexidor_doc_build}/${_tool}.1 $<TARGET_FILE:${_tool}>
            COMMAND ${LEXIDOR_GZIP} -9nf ${_lexidor_doc_build}/${_tool}.1
            DEPENDS ${_tool}
            COMMENT "Writing the manual page of ${_tool} from its --help"
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/${_tool}.1.gz)
        install(FILES ${_lexidor_doc_build}/${_tool}.1.gz DESTINATION ${_lexidor_man_dir})
    endforeach()
    add_custom_target(lexidor_docs ALL DEPENDS ${_lexidor_docs})
endif()

include(CPack)
