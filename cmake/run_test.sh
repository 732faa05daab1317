#!/bin/sh
# run_test.sh <test name> <program> [arguments...]: runs one test program with a shared-memory
# name and a runtime folder of its own ctest run. The run is told apart by its process id (ctest
# is this script's parent), so two runs in one build tree never share a name or a folder, and
# the leftover check after a run looks only at what that run made.
name=$1
shift
export QY_TEST_RUN="$PPID"
export QY_SECTION="/qyt-$QY_TEST_TREE-$QY_TEST_RUN-$name"
export QY_RUNTIME_DIR="$QY_TEST_RUNS/$QY_TEST_RUN/$name"
exec "$@"
