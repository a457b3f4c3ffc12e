# The manual page of a tool from its --help (cmake -P, at build time): help2man makes it, with the SEE ALSO
# section from INCLUDE, and the help's "Exit status" paragraph, which help2man knows no name for, becomes the
# EXIT STATUS section that manual pages have.
#   cmake -DHELP2MAN=... -DPROGRAM=bin/lexidor-find -DNAME="look words up" -DINCLUDE=see-also.h2m -DOUTPUT=x.1
#         [-DLANGUAGE=cs] -P ManPage.cmake
# With LANGUAGE=cs the page is made from the Czech help: the program runs through a wrapper of its name that asks
# for Czech (LANGUAGE=cs, which gettext honours in C.UTF-8 too, so the build needs no Czech locale) and gives
# help2man, which has no Czech of its own, the English names of the paragraphs it knows; its headings and date
# are then put into Czech. help2man would write a NAME that is not ASCII in UTF-8 twice over, so that goes in
# afterwards.
cmake_minimum_required(VERSION 3.25) # "@NAME@" is text, not a variable
set(_name "${NAME}")
if(LANGUAGE STREQUAL "cs")
    get_filename_component(_program_name ${PROGRAM} NAME)
    set(_wrapper_dir ${OUTPUT}.wrapper)
    file(MAKE_DIRECTORY ${_wrapper_dir})
    string(CONFIGURE [=[#!/bin/sh
out=$(LANGUAGE=cs '@PROGRAM@' "$@" 2>&1) || exit $?
printf '%s\n' "$out" | sed -e 's/^Použití:/Usage:/' -e 's/^Volby:$/Options:/' -e 's/^Soubory:$/Files:/' \
    -e 's/^Příklady:$/Examples:/' -e 's/^Návratová hodnota/Exit status/'
]=] _wrapper @ONLY)
    file(WRITE ${_wrapper_dir}/${_program_name} "${_wrapper}")
    file(CHMOD ${_wrapper_dir}/${_program_name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(PROGRAM ${_wrapper_dir}/${_program_name})
    set(_name "@NAME@")
endif()
execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 "--name=${_name}"
            "--include=${INCLUDE}" ${PROGRAM}
    OUTPUT_VARIABLE _page
    RESULT_VARIABLE _result)
if(_wrapper_dir)
    file(REMOVE_RECURSE ${_wrapper_dir})
endif()
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
string(REGEX REPLACE "\n\\.SS \"Exit status[^\n]*\n" "\n.SH \"EXIT STATUS\"\n" _page "${_page}")
if(LANGUAGE STREQUAL "cs")
    string(REPLACE "@NAME@" "${NAME}" _page "${_page}")
    foreach(_heading IN ITEMS "NAME|JMÉNO" "SYNOPSIS|POUŽITÍ" "DESCRIPTION|POPIS" "OPTIONS|VOLBY" "FILES|SOUBORY"
                              "EXAMPLES|PŘÍKLADY" "\"EXIT STATUS\"|\"NÁVRATOVÁ HODNOTA\"" "COPYRIGHT|COPYRIGHT"
                              "\"SEE ALSO\"|\"VIZ TÉŽ\"" "AUTHOR|AUTOR" "\"REPORTING BUGS\"|\"HLÁŠENÍ CHYB\"")
        string(REPLACE "|" ";" _pair "${_heading}")
        list(GET _pair 0 _english)
        list(GET _pair 1 _czech)
        string(REPLACE "\n.SH ${_english}\n" "\n.SH ${_czech}\n" _page "${_page}")
    endforeach()
    string(REPLACE "\"User Commands\"" "\"Uživatelské příkazy\"" _page "${_page}")
    foreach(_month IN ITEMS "January|leden" "February|únor" "March|březen" "April|duben" "May|květen" "June|červen"
                            "July|červenec" "August|srpen" "September|září" "October|říjen" "November|listopad"
                            "December|prosinec")
        string(REPLACE "|" ";" _pair "${_month}")
        list(GET _pair 0 _english)
        list(GET _pair 1 _czech)
        string(REGEX REPLACE "(\n\\.TH [^\n]*)\"${_english} " "\\1\"${_czech} " _page "${_page}")
    endforeach()
endif()
file(WRITE ${OUTPUT} "${_page}")
