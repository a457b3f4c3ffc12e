# Puts the dictionary beside the programs in the build tree (${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lexidor.dat).
#
# When Debian's stardict-czech is installed (the set-up installs it), the build imports its 18,259-entry
# dictionary of foreign words with the freshly built lexidor-import, so that the built window opens on real data; a
# cross build for Windows runs its own lexidor-import.exe under the emulator (Wine) for it. Otherwise (no
# stardict-czech, a cross build without an emulator, or when asked to) it copies the bundled sample, and the
# packages then carry the sample: Packaging.cmake says so loudly.
#
# The variables are cache entries so that every directory (tools, tests, packaging) sees the same values; they are
# worked out again at each configure.
option(LEXIDOR_USE_SAMPLE_DICTIONARY "Place the bundled sample as the build's lexidor.dat even when the StarDict
dictionary is installed" OFF)
set(LEXIDOR_STARDICT_IFO "/usr/share/stardict/dic/czech-cizi.ifo" CACHE FILEPATH
    "StarDict dictionary the build imports as its lexidor.dat when it exists (package stardict-czech)")

set(LEXIDOR_SAMPLE_DICTIONARY ${PROJECT_SOURCE_DIR}/assets/lexidor.dat CACHE INTERNAL "bundled sample dictionary")
set(LEXIDOR_BUILT_DICTIONARY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lexidor.dat CACHE INTERNAL
    "the lexidor.dat beside the built programs")

if(NOT LEXIDOR_USE_SAMPLE_DICTIONARY AND (NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
   AND EXISTS "${LEXIDOR_STARDICT_IFO}")
    set(LEXIDOR_DICTIONARY_FROM_STARDICT ON CACHE INTERNAL "the build's lexidor.dat is imported from StarDict")
    # Rebuild when any of the dictionary's files changes, whichever of .idx/.idx.gz and .dict/.dict.dz it has.
    string(REGEX REPLACE "\\.ifo$" "" _lexidor_stardict_base "${LEXIDOR_STARDICT_IFO}")
    file(GLOB _lexidor_stardict_files "${_lexidor_stardict_base}.idx*" "${_lexidor_stardict_base}.dict*")
    # The target's name as the command: a cross build runs it through CMAKE_CROSSCOMPILING_EMULATOR.
    add_custom_command(
        OUTPUT ${LEXIDOR_BUILT_DICTIONARY}
        COMMAND lexidor-import --force ${LEXIDOR_STARDICT_IFO} ${LEXIDOR_BUILT_DICTIONARY}
        DEPENDS lexidor-import ${LEXIDOR_STARDICT_IFO} ${_lexidor_stardict_files}
        COMMENT "Importing ${LEXIDOR_STARDICT_IFO} as lexidor.dat beside the programs"
        VERBATIM)
    message(STATUS "lexidor.dat: imported from ${LEXIDOR_STARDICT_IFO}")
else()
    set(LEXIDOR_DICTIONARY_FROM_STARDICT OFF CACHE INTERNAL "the build's lexidor.dat is imported from StarDict")
    add_custom_command(
        OUTPUT ${LEXIDOR_BUILT_DICTIONARY}
        COMMAND ${CMAKE_COMMAND} -E copy ${LEXIDOR_SAMPLE_DICTIONARY} ${LEXIDOR_BUILT_DICTIONARY}
        DEPENDS ${LEXIDOR_SAMPLE_DICTIONARY}
        COMMENT "Placing the bundled sample lexidor.dat beside the programs"
        VERBATIM)
    message(STATUS "lexidor.dat: the bundled sample ${LEXIDOR_SAMPLE_DICTIONARY}")
endif()
add_custom_target(lexidor_dictionary ALL DEPENDS ${LEXIDOR_BUILT_DICTIONARY})
