# Runs each fuzz target briefly with its own temporary folder and fails when
# anything is left in it afterwards (the targets build their data in a
# scratch folder there).
#   cmake -DFUZZERS=a;b -DWORK=<folder> -P CheckScratch.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(fuzzer IN LISTS FUZZERS)
  get_filename_component(name "${fuzzer}" NAME)
  set(temp "${WORK}/${name}/tmp")
  set(corpus "${WORK}/${name}/corpus")
  file(MAKE_DIRECTORY "${temp}" "${corpus}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${temp}" "${fuzzer}" -runs=20 -print_final_stats=0 "${corpus}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed (${rc})")
  endif()
  file(GLOB left "${temp}/*")
  if(left)
    message(FATAL_ERROR "${name} left behind: ${left}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
