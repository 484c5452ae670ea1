# Stands in for a check that needs Octave on a machine without it: skips visibly, or fails
# when CI=true, where every check must run.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "${WHAT} did not run: octave-cli was not found when the build was "
                      "configured, and CI=true requires it. Install Octave (scripts/setup).")
endif()
message("SKIPPED: ${WHAT} needs octave-cli; install Octave (scripts/setup) to run it.")
