# Runs one libFuzzer target briefly over a scratch copy of its seeds, within
# about SECONDS of wall time: the fuzzer fuzzes for part of it (start-up and
# exit take the rest), one input may take at most SECONDS (10 at least;
# slower is a fault to report), and a run past twice its budget is stopped
# and fails.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(SEEDS AND EXISTS "${SEEDS}")
  file(GLOB seed_files "${SEEDS}/*")
  if(seed_files)
    file(COPY ${seed_files} DESTINATION "${WORK}")
  endif()
endif()
# Start-up and exit take 2 to 4 s of a sanitized fuzzer on a busy machine:
# it fuzzes for 60% of the budget. (Long runs are scripts/fuzz's business.)
math(EXPR fuzz_seconds "${SECONDS} * 6 / 10")
if(fuzz_seconds LESS 1)
  set(fuzz_seconds 1)
endif()
math(EXPR wall_seconds "${SECONDS} * 2 + 15")
set(input_seconds ${SECONDS})
if(input_seconds LESS 10)
  set(input_seconds 10)
endif()
string(TIMESTAMP started "%s")
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${fuzz_seconds} -rss_limit_mb=2048 -timeout=${input_seconds}
          -print_final_stats=0 "${WORK}"
  RESULT_VARIABLE rc
  TIMEOUT ${wall_seconds})
string(TIMESTAMP ended "%s")
math(EXPR took "${ended} - ${started}")
message(STATUS "fuzzed ${took} s (budget ${SECONDS} s)")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer ${FUZZER} failed (${rc})")
endif()
