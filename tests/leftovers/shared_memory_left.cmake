# cmake -DTREE=<build tree id> -DRUNS=<folder of the runtime folders> -P shared_memory_left.cmake,
# started through run_test.sh after every other test of one ctest run ($ENV{QY_TEST_RUN}):
# fails naming each shared-memory object that this run left behind (models, and semaphores of
# the tests' JACK servers), after removing it, and removes the run's runtime folders. What runs
# that have ended without this check left (a run cut short) is removed too; a run still going
# is left alone.
set(run "$ENV{QY_TEST_RUN}")
if(NOT run)
    message(FATAL_ERROR "QY_TEST_RUN is not set: run the check through run_test.sh")
endif()

# The run a name belongs to: the number it starts with.
function(run_of name out)
    string(REGEX MATCH "^([0-9]+)" id "${name}")
    set(${out} "${id}" PARENT_SCOPE)
endfunction()

# The objects of /dev/shm matching the pattern, whose names go on after the prefix (a regular
# expression) with the number of the run that made them: this run's are added to `left`, those
# of a run that has ended are removed.
macro(sort_out pattern prefix)
    file(GLOB objects LIST_DIRECTORIES false RELATIVE /dev/shm "/dev/shm/${pattern}")
    foreach(object IN LISTS objects)
        string(REGEX REPLACE "^${prefix}" "" rest "${object}")
        run_of("${rest}" owner)
        if(owner STREQUAL run)
            list(APPEND left "/dev/shm/${object}")
        elseif(owner AND NOT EXISTS "/proc/${owner}")
            file(REMOVE "/dev/shm/${object}")
            message(STATUS "Removed /dev/shm/${object}, left by an earlier run")
        endif()
    endforeach()
endmacro()

set(left)
sort_out("qyt-${TREE}-*" "qyt-${TREE}-")
# The semaphores of the JACK servers that tests start, named after the test's shared memory.
sort_out("jack_sem.*_qyt-${TREE}-*" "jack_sem[.][0-9]+_qyt-${TREE}-")

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${RUNS}" "${RUNS}/*")
foreach(folder IN LISTS folders)
    run_of("${folder}" owner)
    # Folders not named after a run are from the layout before runs had their own.
    if(NOT owner OR owner STREQUAL run OR NOT EXISTS "/proc/${owner}")
        file(REMOVE_RECURSE "${RUNS}/${folder}")
    endif()
endforeach()

if(left)
    file(REMOVE ${left})
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "Shared memory left behind by the tests:\n  ${names}")
endif()
