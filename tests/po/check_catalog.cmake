# cmake -DPO=po/cs.po -DPOT=scratch.pot -DXGETTEXT="xgettext;args" -DSOURCES="a.cpp;b.h" -DMSGCMP=msgcmp
#       -DMSGATTRIB=msgattrib -DMSGFMT=msgfmt -P check_catalog.cmake
# Fails, naming the texts, when PO lacks a translation of a text the sources mark now, holds an untranslated or
# fuzzy entry, or does not pass msgfmt --check; prints msgfmt's statistics.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status ${status} PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

run(${XGETTEXT} --output=${POT} ${SOURCES})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "xgettext failed:\n${err}")
endif()
# Every text of the sources, translated (msgcmp counts an untranslated or fuzzy entry as missing).
run(${MSGCMP} ${PO} ${POT})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PO} lacks translations of texts the sources mark (merge it: the target "
                        "lexidor_update_po):\n${err}")
endif()
# No entry left untranslated or fuzzy, also among those the sources no longer hold.
foreach(kind untranslated only-fuzzy)
    run(${MSGATTRIB} --${kind} --no-obsolete ${PO})
    if(NOT status EQUAL 0 OR out MATCHES "\nmsgid \"[^\"]")
        message(FATAL_ERROR "${PO} holds ${kind} entries:\n${out}${err}")
    endif()
endforeach()
run(${MSGFMT} --check --statistics --output-file=/dev/null ${PO})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "msgfmt --check refuses ${PO}:\n${err}")
endif()
message(STATUS "${err}")
