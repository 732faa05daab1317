# cmake -DPATTERN=<glob> -P shared_memory_left.cmake: fails naming each object that matches,
# after removing it.
file(GLOB left "${PATTERN}")
if(left)
    file(REMOVE ${left})
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "Shared memory left behind by the tests:\n  ${names}")
endif()
