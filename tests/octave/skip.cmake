# Stands in for the Octave suite on a machine without Octave: skips with a visible message,
# or fails when CI=true, where the suite must run.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "The Octave suite did not run: octave-cli or mkoctfile was not found "
                      "when the build was configured, and CI=true requires the suite. "
                      "Install Octave (scripts/setup) and configure again.")
endif()
message("SKIPPED: the Octave suite needs octave-cli and mkoctfile; "
        "install Octave (scripts/setup) and configure again to run it.")
