# Install rules and packages.
#
# Layout (prefix P; the same for `cmake --install --prefix P`, the .tar.gz and the .deb with P = /usr):
#   P/lib/lexidor/   lexidor, lexidor-popup, lexidor-find, lexidor-import, lexidor-check, lexidor-export and
#                    lexidor.dat, side by side: each program reads the
#                    lexidor.dat beside its own executable, so the folder works wherever it is copied.
#   P/bin/           relative symbolic links to those programs, for the PATH (the programs resolve the link and
#                    still find lexidor.dat beside the real file).
#   P/share/         the desktop entries (the window's and the popup's), the AppStream metainfo, hicolor icons 16-256, the documentation and the
#                    bash completion of the tools.
# On Windows everything goes flat into P: the programs with lexidor.dat, README.md, and licenses/ with our licence,
# Qt's (linked statically into lexidor.exe) and a note on what each covers and how to relink with another Qt.
# The guide goes with every package, as Markdown with its pictures, laid out as in the source so that its links
# hold: README.md, DEVELOPERS.md and docs/ in P/share/doc/lexidor (the ZIP: its top folder).
#
# The dictionary installed is the build's lexidor.dat: the stardict-czech dictionary the build imports (GPL-2+),
# with its notice (P/share/doc/lexidor/lexidor.dat.copyright; licenses/ on Windows). A build without that data
# packages the 333-entry sample and says so loudly; LEXIDOR_REQUIRE_IMPORTED_DICTIONARY makes that an error.
include(GNUInstallDirs)
# Folders the install makes are 755 whatever the umask, so that two builds give the same archives.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

option(LEXIDOR_REQUIRE_IMPORTED_DICTIONARY
       "Fail to configure when the build would package the bundled sample instead of the imported dictionary" OFF)
set(LEXIDOR_RELEASE_DATE "2026-12-14" CACHE STRING "Date of this version in the AppStream metainfo (YYYY-MM-DD)")

if(WIN32)
    set(LEXIDOR_INSTALL_PROGRAM_DIR .)
    set(LEXIDOR_INSTALL_DOC_DIR .)
else()
    set(LEXIDOR_INSTALL_PROGRAM_DIR lib/lexidor)
    set(LEXIDOR_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lexidor)
endif()

set(_lexidor_programs lexidor-find lexidor-import lexidor-check lexidor-export)
if(LEXIDOR_BUILD_UI)
    list(PREPEND _lexidor_programs lexidor lexidor-popup)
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

install(FILES ${LEXIDOR_BUILT_DICTIONARY} DESTINATION ${LEXIDOR_INSTALL_PROGRAM_DIR})

# The tools' translations (po/): on Windows in locale/ beside the programs, where they look; elsewhere where the
# system keeps every program's (share/locale/LL/LC_MESSAGES/lexidor.mo), with lib/lexidor/locale a link there.
if(WIN32)
    install(DIRECTORY ${LEXIDOR_CATALOG_DIR}/ DESTINATION locale)
else()
    install(DIRECTORY ${LEXIDOR_CATALOG_DIR}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
    file(RELATIVE_PATH _lexidor_locale_link /p/${LEXIDOR_INSTALL_PROGRAM_DIR} /p/${CMAKE_INSTALL_LOCALEDIR})
    install(CODE "
        set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LEXIDOR_INSTALL_PROGRAM_DIR}/locale\")
        message(STATUS \"Installing: \${_link} -> ${_lexidor_locale_link}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LEXIDOR_INSTALL_PROGRAM_DIR}\")
        file(REMOVE \"\${_link}\")
        file(CREATE_LINK \"${_lexidor_locale_link}\" \"\${_link}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")")
endif()
set(_lexidor_dictionary_notice ${PROJECT_SOURCE_DIR}/dist/dictionary/lexidor.dat.copyright)
if(LEXIDOR_DICTIONARY_FROM_STARDICT)
    if(WIN32)
        install(FILES ${_lexidor_dictionary_notice} DESTINATION licenses RENAME lexidor.dat-copyright.txt)
    else()
        install(FILES ${_lexidor_dictionary_notice} DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})
    endif()
else()
    string(CONCAT _lexidor_sample_warning
           "The packages and the install carry the 333-entry SAMPLE dictionary as lexidor.dat, not the imported "
           "stardict-czech dictionary (install stardict-czech, do not set LEXIDOR_USE_SAMPLE_DICTIONARY; a cross "
           "build needs Wine to import it).")
    if(LEXIDOR_REQUIRE_IMPORTED_DICTIONARY)
        message(FATAL_ERROR "LEXIDOR_REQUIRE_IMPORTED_DICTIONARY: ${_lexidor_sample_warning}")
    endif()
    message(WARNING "${_lexidor_sample_warning}")
    install(CODE "message(WARNING \"${_lexidor_sample_warning}\")")
endif()

# The README as the package gives it: its link to the licence points where the package keeps that (the copyright
# file; licenses/ on Windows), and a ZIP without the window says first that it holds the tools alone.
file(READ ${PROJECT_SOURCE_DIR}/README.md _lexidor_readme)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
    string(REPLACE "](LICENSE)" "](licenses/lexidor-GPL-3.0-or-later.txt)" _lexidor_readme "${_lexidor_readme}")
    if(NOT LEXIDOR_BUILD_UI)
        string(CONCAT _lexidor_readme
               "> **The tools-only ZIP.** This folder holds the four command-line tools (`lexidor-find.exe`, "
               "`lexidor-import.exe`, `lexidor-check.exe`, `lexidor-export.exe`) and the dictionary, but not the "
               "window `lexidor.exe`, which is built only with the Qt for Windows "
               "([Windows](docs/windows.md#building-for-windows)). What this README says of the window is about "
               "the full ZIP.\n\n" "${_lexidor_readme}")
    endif()
else()
    string(REPLACE "](LICENSE)" "](copyright)" _lexidor_readme "${_lexidor_readme}")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/dist/README.md.new "${_lexidor_readme}")
file(COPY_FILE ${CMAKE_BINARY_DIR}/dist/README.md.new ${CMAKE_BINARY_DIR}/dist/README.md ONLY_IF_DIFFERENT)
install(FILES ${CMAKE_BINARY_DIR}/dist/README.md ${PROJECT_SOURCE_DIR}/DEVELOPERS.md
        DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${LEXIDOR_INSTALL_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

if(WIN32)
    # Our licence is the GPL, version 3 or later: the LICENSE file of the source, or the same text from Debian's
    # common licences.
    set(_lexidor_licence ${PROJECT_SOURCE_DIR}/LICENSE)
    if(NOT EXISTS ${_lexidor_licence})
        set(_lexidor_licence /usr/share/common-licenses/GPL-3)
    endif()
    install(FILES ${_lexidor_licence} DESTINATION licenses RENAME lexidor-GPL-3.0-or-later.txt)
    # Hunspell's Czech files, read from "hunspell" beside the programs (morph/), under the GPL, version 2, which
    # the imported dictionary shares; the Hunspell library in the tools, with its licences and Debian's record.
    install(FILES ${LEXIDOR_CZECH_AFF} ${LEXIDOR_CZECH_DIC} DESTINATION hunspell)
    install(FILES /usr/share/common-licenses/GPL-2 DESTINATION licenses RENAME GPL-2.0.txt)
    install(FILES /usr/share/doc/hunspell-cs/copyright DESTINATION licenses RENAME hunspell-cs.copyright)
    install(DIRECTORY ${LEXIDOR_HUNSPELL_ROOT}/licenses/ DESTINATION licenses/hunspell)
    if(LEXIDOR_DICTIONARY_FROM_STARDICT)
        set(LEXIDOR_DICTIONARY_LICENCE_NOTE
            "    The dictionary is \"Slovník cizích slov\" (18,259 entries) by Marcel Dopita and contributors,
    imported from Debian's stardict-czech. It is under the GNU General Public License, version 2 or (at your
    option) any later version: lexidor.dat-copyright.txt names its authors and source, GPL-2.0.txt is the
    licence. A dictionary you put in its place keeps its own licence.")
    else()
        set(LEXIDOR_DICTIONARY_LICENCE_NOTE
            "    The bundled dictionary is a sample of 333 entries written for Lexidor; it is part of Lexidor and under
    the same licence (GPL-3.0-or-later). A dictionary you put in its place keeps its own licence.")
    endif()
    # The licence list names only what the package holds: without the window, neither lexidor.exe nor Qt.
    set(_lexidor_exes ${_lexidor_programs})
    list(TRANSFORM _lexidor_exes APPEND .exe)
    list(JOIN _lexidor_exes ", " LEXIDOR_PROGRAMS_LIST)
    set(LEXIDOR_QT_LICENCE_NOTE "")
    if(LEXIDOR_BUILD_UI)
        set(_lexidor_qt_note ${PROJECT_SOURCE_DIR}/dist/windows/LICENSES-qt.txt.in)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_lexidor_qt_note})
        file(READ ${_lexidor_qt_note} LEXIDOR_QT_LICENCE_NOTE)
        string(STRIP "${LEXIDOR_QT_LICENCE_NOTE}" LEXIDOR_QT_LICENCE_NOTE)
        set(LEXIDOR_QT_LICENCE_NOTE "\n\n${LEXIDOR_QT_LICENCE_NOTE}")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/dist/windows/LICENSES.txt.in ${CMAKE_BINARY_DIR}/dist/LICENSES.txt @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/dist/LICENSES.txt DESTINATION licenses)
    if(LEXIDOR_BUILD_UI)
        # scripts/build-qt-windows.sh keeps Qt's licence texts and Debian's copyright record in <Qt>/licenses.
        get_filename_component(_lexidor_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
        install(DIRECTORY ${_lexidor_qt_prefix}/licenses/ DESTINATION licenses/qt)
        # Qt's Czech catalogue in the folder the window and the popup look in first (app/CMakeLists.txt), with its
        # record.
        install(FILES ${LEXIDOR_QT_CZECH_CATALOGUE} DESTINATION translations)
        install(FILES ${LEXIDOR_QT_TRANSLATIONS_COPYRIGHT} DESTINATION licenses/qt
                RENAME qt6-translations-l10n.copyright)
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

# Desktop integration on Linux and other freedesktop systems: the window's entry with its metainfo and icons, and
# the popup's, which says how to bind it to a key.
if(LEXIDOR_BUILD_UI AND UNIX AND NOT APPLE)
    set(_lexidor_dist ${PROJECT_SOURCE_DIR}/dist/linux)
    set(_lexidor_desktop ${_lexidor_dist}/${LEXIDOR_APP_ID}.desktop)
    set(_lexidor_popup_desktop ${_lexidor_dist}/${LEXIDOR_APP_ID}.popup.desktop)
    set(_lexidor_metainfo ${CMAKE_BINARY_DIR}/dist/${LEXIDOR_APP_ID}.metainfo.xml)
    configure_file(${_lexidor_dist}/${LEXIDOR_APP_ID}.metainfo.xml.in ${_lexidor_metainfo} @ONLY)
    install(FILES ${_lexidor_desktop} ${_lexidor_popup_desktop} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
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
            add_test(NAME desktop_file_validate
                     COMMAND ${LEXIDOR_DESKTOP_FILE_VALIDATE} ${_lexidor_desktop} ${_lexidor_popup_desktop})
            # It prints hints and warnings but exits 0 on them; any output means something to fix.
            set_tests_properties(desktop_file_validate PROPERTIES FAIL_REGULAR_EXPRESSION ".")
        endif()
        if(LEXIDOR_APPSTREAMCLI)
            add_test(NAME appstream_validate
                     COMMAND ${LEXIDOR_APPSTREAMCLI} validate --no-net --pedantic ${_lexidor_metainfo})
        endif()
    endif()
endif()

# Packages: a .tar.gz of the relocatable folder (Linux) and a .zip (Windows). The .deb is built the Debian way, from
# debian/ (dpkg-buildpackage), with this same install.
set(CPACK_PACKAGE_NAME lexidor)
set(CPACK_PACKAGE_VENDOR "Lexidor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dictionary of foreign words for Czech readers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lexidor)
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME "lexidor-${PROJECT_VERSION}-win64")
else()
    set(CPACK_PACKAGE_FILE_NAME "lexidor-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    # The same bytes at every build of a commit: members sorted, each stamped with the commit's date.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(CPACK_LEXIDOR_EPOCH $ENV{SOURCE_DATE_EPOCH})
    else()
        find_program(LEXIDOR_DPKG_PARSECHANGELOG dpkg-parsechangelog)
        if(LEXIDOR_DPKG_PARSECHANGELOG)
            execute_process(COMMAND ${LEXIDOR_DPKG_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/debian/changelog
                                    -S Timestamp
                            OUTPUT_VARIABLE CPACK_LEXIDOR_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
    endif()
    if(CPACK_LEXIDOR_EPOCH)
        set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/NormalizeArchive.cmake)
    endif()
else()
    set(CPACK_GENERATOR TGZ)
endif()

# The archives keep the relocatable folder (programs in lib/lexidor, links in bin).
set(CPACK_PACKAGING_INSTALL_PREFIX /)
# Licence, changelog and manual pages, as Debian's policy asks of a package (Linux and other Unix systems):
#   P/share/doc/lexidor/copyright      debian/copyright, machine-readable: the project's GPL-3.0-or-later and the
#                                      imported dictionary's GPL-2.0-or-later (without that paragraph when the
#                                      build packages the sample)
#   P/share/doc/lexidor/changelog.gz   debian/changelog
#   P/share/man/cs/man1/*.1.gz         the same pages in Czech: lexidor(1) translated by hand, the others made as
#                                      the English ones from the programs' Czech --help
#   P/share/man/man1/*.1.gz            lexidor(1) written by hand; lexidor-popup(1), lexidor-find(1),
#                                      lexidor-import(1), lexidor-check(1) and lexidor-export(1) made by help2man
#                                      from the programs' --help and --version at build time (cmake/ManPage.cmake),
#                                      with SEE ALSO (lexidor-popup answers them without a display)
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
    set(_lexidor_doc_build ${CMAKE_BINARY_DIR}/dist/doc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/copyright)
    file(READ ${PROJECT_SOURCE_DIR}/debian/copyright _lexidor_copyright)
    if(NOT LEXIDOR_DICTIONARY_FROM_STARDICT)
        # The sample is the project's own: drop what the file says of the imported dictionary (the end of the
        # header's comment, its Files paragraph and its licence's paragraph).
        string(REGEX REPLACE " The installed lexidor\\.dat is not in[^\n]*(\n [^\n]*)*" ""
               _lexidor_copyright "${_lexidor_copyright}")
        string(REGEX REPLACE "\n\nFiles: dist/dictionary/[^\n]*(\n[^\n]+)*" "" _lexidor_copyright
               "${_lexidor_copyright}")
        string(REGEX REPLACE "\n\nLicense: GPL-2\\.0-or-later(\n[^\n]+)*" "" _lexidor_copyright
               "${_lexidor_copyright}")
    endif()
    file(WRITE ${_lexidor_doc_build}/copyright.new "${_lexidor_copyright}")
    file(COPY_FILE ${_lexidor_doc_build}/copyright.new ${_lexidor_doc_build}/copyright ONLY_IF_DIFFERENT)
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
        COMMAND ${LEXIDOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/debian/changelog > ${_lexidor_doc_build}/changelog.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
        VERBATIM)
    list(APPEND _lexidor_docs ${_lexidor_doc_build}/changelog.gz)
    install(FILES ${_lexidor_doc_build}/changelog.gz DESTINATION ${LEXIDOR_INSTALL_DOC_DIR})

    set(_lexidor_man_dir ${CMAKE_INSTALL_MANDIR}/man1)
    set(_lexidor_czech_man_dir ${CMAKE_INSTALL_MANDIR}/cs/man1)
    if(TARGET lexidor)
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/lexidor.1.gz
            COMMAND ${LEXIDOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/linux/lexidor.1 > ${_lexidor_doc_build}/lexidor.1.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/dist/linux/lexidor.1
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/lexidor.1.gz)
        install(FILES ${_lexidor_doc_build}/lexidor.1.gz DESTINATION ${_lexidor_man_dir})
        # Its Czech translation, written by hand beside it.
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/cs/lexidor.1.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_lexidor_doc_build}/cs
            COMMAND ${LEXIDOR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/linux/cs/lexidor.1 > ${_lexidor_doc_build}/cs/lexidor.1.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/dist/linux/cs/lexidor.1
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/cs/lexidor.1.gz)
        install(FILES ${_lexidor_doc_build}/cs/lexidor.1.gz DESTINATION ${_lexidor_czech_man_dir})
    endif()
    set(_lexidor_man_names_lexidor-find "look words up in a lexidor.dat dictionary")
    set(_lexidor_man_names_lexidor-import "turn a StarDict or dictd dictionary or a text table into a lexidor.dat")
    set(_lexidor_man_names_lexidor-check "report the slips of a hand-edited lexidor.dat")
    set(_lexidor_man_names_lexidor-export "write a lexidor.dat for StarDict or dictd readers, or as a table")
    set(_lexidor_man_names_lexidor-popup "show the meaning of the selected word in a small window")
    set(_lexidor_czech_man_names_lexidor-find "vyhledá slova ve slovníku lexidor.dat")
    set(_lexidor_czech_man_names_lexidor-import "převede slovník StarDict nebo dictd nebo textovou tabulku na lexidor.dat")
    set(_lexidor_czech_man_names_lexidor-check "najde chyby ručně upravovaného lexidor.dat")
    set(_lexidor_czech_man_names_lexidor-export "zapíše lexidor.dat pro čtečky StarDictu a dictd nebo jako tabulku")
    set(_lexidor_czech_man_names_lexidor-popup "ukáže význam označeného slova v malém okně")
    set(_lexidor_man_tools lexidor-find lexidor-import lexidor-check lexidor-export)
    if(TARGET lexidor-popup)
        list(PREPEND _lexidor_man_tools lexidor-popup)
    endif()
    foreach(_tool IN LISTS _lexidor_man_tools)
        # SEE ALSO: the window's page, the other tools' and the readers they write for.
        set(_see_also ".BR lexidor (1)")
        foreach(_other IN LISTS _lexidor_man_tools)
            if(NOT _other STREQUAL _tool)
                string(REPLACE "-" "\\-" _other_roff ${_other})
                string(APPEND _see_also ",\n.BR ${_other_roff} (1)")
            endif()
        endforeach()
        string(APPEND _see_also ",\n.BR sdcv (1),\n.BR dict (1),\n.BR dictd (8)\n.PP\nThe README and the guide lie in "
               "${LEXIDOR_INSTALL_DOC_DIR}/ under the folder the package was installed to: /usr/${LEXIDOR_INSTALL_DOC_DIR}/ "
               "for the .deb.\n")
        file(CONFIGURE OUTPUT ${_lexidor_doc_build}/${_tool}.h2m CONTENT "[SEE ALSO]\n${_see_also}" @ONLY)
        string(REGEX REPLACE "\n\\.PP\n.*" "" _czech_see_also "${_see_also}")
        string(APPEND _czech_see_also "\n.PP\nREADME a průvodce (česky v docs/cs/) leží v ${LEXIDOR_INSTALL_DOC_DIR}/ ve složce, "
               "kam se balíček nainstaloval: /usr/${LEXIDOR_INSTALL_DOC_DIR}/ u balíčku .deb.\n")
        file(CONFIGURE OUTPUT ${_lexidor_doc_build}/cs/${_tool}.h2m CONTENT "[SEE ALSO]\n${_czech_see_also}" @ONLY)
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/${_tool}.1.gz
            COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${LEXIDOR_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${_tool}>
                    "-DNAME=${_lexidor_man_names_${_tool}}" -DINCLUDE=${_lexidor_doc_build}/${_tool}.h2m
                    -DOUTPUT=${_lexidor_doc_build}/${_tool}.1 -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
            COMMAND ${LEXIDOR_GZIP} -9nf ${_lexidor_doc_build}/${_tool}.1
            DEPENDS ${_tool} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake ${_lexidor_doc_build}/${_tool}.h2m
            COMMENT "Writing the manual page of ${_tool} from its --help"
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/${_tool}.1.gz)
        install(FILES ${_lexidor_doc_build}/${_tool}.1.gz DESTINATION ${_lexidor_man_dir})
        # The same page in Czech, from the Czech --help (the catalog beside the program).
        add_custom_command(
            OUTPUT ${_lexidor_doc_build}/cs/${_tool}.1.gz
            COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${LEXIDOR_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${_tool}>
                    "-DNAME=${_lexidor_czech_man_names_${_tool}}" -DINCLUDE=${_lexidor_doc_build}/cs/${_tool}.h2m
                    -DOUTPUT=${_lexidor_doc_build}/cs/${_tool}.1 -DLANGUAGE=cs
                    -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
            COMMAND ${LEXIDOR_GZIP} -9nf ${_lexidor_doc_build}/cs/${_tool}.1
            DEPENDS ${_tool} lexidor_catalogs ${LEXIDOR_CATALOG_DIR}/cs/LC_MESSAGES/lexidor.mo
                    ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake ${_lexidor_doc_build}/cs/${_tool}.h2m
            COMMENT "Writing the Czech manual page of ${_tool} from its Czech --help"
            VERBATIM)
        list(APPEND _lexidor_docs ${_lexidor_doc_build}/cs/${_tool}.1.gz)
        install(FILES ${_lexidor_doc_build}/cs/${_tool}.1.gz DESTINATION ${_lexidor_czech_man_dir})
    endforeach()
    add_custom_target(lexidor_docs ALL DEPENDS ${_lexidor_docs})
endif()

include(CPack)
