# Runs a test program with a temporary folder of its own and fails when the program leaves anything in it.
# cmake -DPROGRAM=<test program> -DWORK=<empty folder to use> -P no_leftovers.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${WORK}" "${PROGRAM}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
file(REMOVE_RECURSE "${WORK}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${status}):\n${output}")
endif()
if(left)
    message(FATAL_ERROR "${PROGRAM} left in the temporary folder: ${left}")
endif()
