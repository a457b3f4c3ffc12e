# Puts the dictionary beside the programs in the build tree (${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lexidor.dat).
set(LEXIDOR_SAMPLE_DICTIONARY ${PROJECT_SOURCE_DIR}/assets/lexidor.dat)
set(LEXIDOR_BUILT_DICTIONARY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lexidor.dat)

add_custom_command(
    OUTPUT ${LEXIDOR_BUILT_DICTIONARY}
    COMMAND ${CMAKE_COMMAND} -E copy ${LEXIDOR_SAMPLE_DICTIONARY} ${LEXIDOR_BUILT_DICTIONARY}
    DEPENDS ${LEXIDOR_SAMPLE_DICTIONARY}
    COMMENT "Placing lexidor.dat beside the programs"
    VERBATIM)
add_custom_target(lexidor_dictionary ALL DEPENDS ${LEXIDOR_BUILT_DICTIONARY})
