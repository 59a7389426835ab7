# The browser build's two programs, from the same main():
#   dustline.js + dustline.wasm  the game in a page (web/shell.js loads it);
#   node/dustline.js             the headless core for node, taking the
#                                desktop program's arguments.

set(WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

target_link_options(dustline PRIVATE ${WEB_COMMON_LINK}
  -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,callMain,FS,UTF8ToString,addRunDependency,removeRunDependency
  # The page starts the game on the player's first tap (web/shell.js).
  -sINVOKE_RUN=0
  # SDL's Web Audio code calls two of Emscripten's JavaScript helpers that
  # are left out unless named (in a file: a make rule cannot spell their "$").
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library-funcs.json)
set_property(TARGET dustline APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web/library-funcs.json)

add_executable(dustline_node src/app/main.cpp)
target_compile_options(dustline_node PRIVATE ${DUSTLINE_WARNINGS})
target_link_libraries(dustline_node PRIVATE dustline_app CLI11::CLI11)
target_compile_definitions(dustline_node PRIVATE DUSTLINE_FRONTEND=0)
set_target_properties(dustline_node PROPERTIES OUTPUT_NAME dustline RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(dustline_node PRIVATE ${WEB_COMMON_LINK}
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/web/node-env.js")
set_property(TARGET dustline_node APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web/node-env.js)
