# beltsim-fuzz built to WebAssembly and run under Node, on the headless
# backend: the determinism check compares its trace hash with the native
# driver's. Not part of the page; built only when asked for:
#   cmake --build build/web --target beltsim-fuzz-node
# Included by web/web.cmake.
add_executable(beltsim-fuzz-node EXCLUDE_FROM_ALL
  ${BELTSIM_PLATFORM_SOURCES} ${BELTSIM_HEADLESS_SOURCES} ${BELTSIM_SYSTEM_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/Invariants.cpp ${CMAKE_CURRENT_LIST_DIR}/GestureFuzzer.cpp ${CMAKE_CURRENT_LIST_DIR}/DemandWatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_include_directories(beltsim-fuzz-node PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR} ${BELTSIM_JSON_INCLUDE})
target_compile_options(beltsim-fuzz-node PRIVATE -fno-exceptions)
set_target_properties(beltsim-fuzz-node PROPERTIES OUTPUT_NAME beltsim-fuzz SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
if(EXISTS /usr/share/nodejs/acorn)
  set_property(TARGET beltsim-fuzz-node PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
target_link_options(beltsim-fuzz-node PRIVATE
  -fno-exceptions
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1)
