# The manual page of a tool from its --help (cmake -P, at build time): help2man makes it, with the SEE ALSO
# section from INCLUDE, and the help's "Exit status" paragraph, which help2man knows no name for, becomes the
# EXIT STATUS section that manual pages have.
#   cmake -DHELP2MAN=... -DPROGRAM=bin/lexidor-find -DNAME="look words up" -DINCLUDE=see-also.h2m -DOUTPUT=x.1
#         -P ManPage.cmake
execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 "--name=${NAME}"
            "--include=${INCLUDE}" ${PROGRAM}
    OUTPUT_VARIABLE _page
    RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
string(REGEX REPLACE "\n\\.SS \"Exit status[^\n]*\n" "\n.SH \"EXIT STATUS\"\n" _page "${_page}")
file(WRITE ${OUTPUT} "${_page}")
