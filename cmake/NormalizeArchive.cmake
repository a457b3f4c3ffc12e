# CPack post-build script: makes the ZIP the same bytes at every build of a commit. CPack adds the files in the
# order the file system lists them and stamps them with SOURCE_DATE_EPOCH only when that is set at packaging time;
# strip-nondeterminism sorts the members by name and gives each the commit's date (CPACK_LEXIDOR_EPOCH, the date of
# debian/changelog's latest entry unless SOURCE_DATE_EPOCH says otherwise).
find_program(LEXIDOR_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT LEXIDOR_STRIP_NONDETERMINISM)
    message(WARNING "strip-nondeterminism is not installed (Debian: strip-nondeterminism): the ZIP's member order "
                    "and time stamps are left as the file system gave them")
    return()
endif()
foreach(_archive IN LISTS CPACK_PACKAGE_FILES)
    if(_archive MATCHES "\\.zip$")
        execute_process(COMMAND ${LEXIDOR_STRIP_NONDETERMINISM} --type zip --timestamp ${CPACK_LEXIDOR_EPOCH}
                                ${_archive}
                        RESULT_VARIABLE _status)
        if(NOT _status EQUAL 0)
            message(FATAL_ERROR "strip-nondeterminism failed on ${_archive}")
        endif()
    endif()
endforeach()
