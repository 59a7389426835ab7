# The build's identity on a scratch source tree: an edit of a comment or of
# the spacing keeps it; an edit of the code, of the arithmetic flags or of
# the libraries changes it.
#   cmake -DSOURCE_DIR=<the project> -DWORK=<a scratch folder> -P BuildIdCheck.cmake
function(identity out tree arithmetic libraries)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DOUT=${WORK}/id.cpp "-DARITHMETIC=${arithmetic}"
                          "-DLIBRARIES=${libraries}" -P ${SOURCE_DIR}/cmake/BuildId.cmake RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/BuildId.cmake failed on ${tree}")
  endif()
  file(READ ${WORK}/id.cpp text)
  string(REGEX MATCH "0x[0-9a-f]+" id "${text}")
  set(${out} ${id} PARENT_SCOPE)
endfunction()

function(tree name code)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(WRITE ${WORK}/${name}/src/race/Lap.cpp "${code}")
endfunction()

set(base "// Counts laps.\nint laps(int n) { return n + 1; }\n")
tree(base "${base}")
tree(comment "// Counts the laps a bike has run.\n/* and\n   more */ int laps(int n)  {  return n + 1; }\n\n")
tree(code "// Counts laps.\nint laps(int n) { return n + 2; }\n")
identity(a ${WORK}/base "-ffp-contract=off" "Bullet 3.24, SLEEF 3.5.1")
identity(b ${WORK}/comment "-ffp-contract=off" "Bullet 3.24, SLEEF 3.5.1")
identity(c ${WORK}/code "-ffp-contract=off" "Bullet 3.24, SLEEF 3.5.1")
identity(d ${WORK}/base "-ffp-contract=off;-ffast-math" "Bullet 3.24, SLEEF 3.5.1")
identity(e ${WORK}/base "-ffp-contract=off" "Bullet 3.24, the C library of Linux")
if(NOT a STREQUAL b)
  message(FATAL_ERROR "a comment's edit changed the identity: ${a} against ${b}")
endif()
foreach(other c d e)
  if(a STREQUAL ${other})
    message(FATAL_ERROR "an edit that changes a race kept the identity ${a} (${other})")
  endif()
endforeach()
