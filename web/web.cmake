# The web app: the runtime and the system compiled to WebAssembly with
# emscripten, plus the page files of web/, assembled into ${BELTSIM_WEB_APP_DIR}.
# Included by the root CMakeLists.txt when EMSCRIPTEN is set.

set(BELTSIM_WEB_APP_DIR ${CMAKE_BINARY_DIR}/app CACHE PATH "Where the assembled web app goes")

file(GLOB BELTSIM_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
# The program's entry points (the C API the page calls) live with the other
# programs in tools/, so the runtime knows nothing of the root.
list(APPEND BELTSIM_WEB_SOURCES ${CMAKE_SOURCE_DIR}/tools/web/main.cpp)
# The warm-up's sounds complete on its own clock, as the headless runner's do.
list(APPEND BELTSIM_WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/headless/HeadlessSound.cpp)

# Everything is built for size, the library reader too: reading the library
# for speed (-O2, apart) took 3.7 KB more of the download for about 40 ms
# less before the first picture at 4x CPU throttling, and the download's
# budget is the harder limit.
# The system sources register their behaviour classes with static registrars,
# so they are linked as objects, never from an archive.
add_executable(beltsim_web ${BELTSIM_PLATFORM_SOURCES} ${BELTSIM_SYSTEM_SOURCES} ${BELTSIM_WEB_SOURCES})
target_include_directories(beltsim_web PRIVATE ${CMAKE_SOURCE_DIR}/src)
# Size first: the download is what a phone waits for; -Oz costs no
# measurable time on the tap path.
target_compile_options(beltsim_web PRIVATE -Oz -flto -fno-exceptions -Wall -Wno-unused-parameter -Wno-missing-field-initializers)
set_target_properties(beltsim_web PROPERTIES
  OUTPUT_NAME beltsim
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${BELTSIM_WEB_APP_DIR})
# Debian's emscripten runs its JS optimiser with node, which finds acorn here.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(TARGET beltsim_web PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
# emmalloc, the compact allocator, instead of dlmalloc: 2 KB less to
# download (and the glue reads only the module options the page passes, and
# decodes strings with TextDecoder alone, 0.6 KB less), and the taps' and the library read's times stay as they were
# (bench/web/session.mjs at 4x CPU throttling).
# The module's memory starts at 16 MB, which a session on every belt stays
# within (it may grow): the browser counts it against the page's garbage
# collection limit, and at 32 MB reading the library took half as long again
# on a throttled phone.
target_link_options(beltsim_web PRIVATE
  -Oz
  -flto
  -fno-exceptions
  --no-entry
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createBeltsim
  -sENVIRONMENT=web
  -sDYNAMIC_EXECUTION=0
  -sFILESYSTEM=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=16777216
  -sMALLOC=emmalloc
  -sINCOMING_MODULE_JS_API=[instantiateWasm]
  -sTEXTDECODER=2
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8)

find_program(BELTSIM_ESBUILD esbuild)
# The module's glue as served: emscripten only strips its whitespace;
# esbuild shortens its names too, a quarter of its download.
if(BELTSIM_ESBUILD)
  add_custom_command(TARGET beltsim_web POST_BUILD
    COMMAND ${BELTSIM_ESBUILD} ${BELTSIM_WEB_APP_DIR}/beltsim.js --minify --allow-overwrite
      --outfile=${BELTSIM_WEB_APP_DIR}/beltsim.js --log-level=warning
    VERBATIM)
endif()

# The page files beside the module. sw.js gets a version stamp from the
# content of the app, so a new build replaces the cached one.
file(GLOB BELTSIM_WEB_PAGE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css
  ${CMAKE_SOURCE_DIR}/web/*.json ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
file(GLOB BELTSIM_WEB_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
file(GLOB BELTSIM_WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
find_program(BELTSIM_PYTHON NAMES python3 REQUIRED)
# The scripts as served: minified by esbuild (Debian's package), or without
# it only stripped of their comments and indentation (web/strip.py). The
# service worker is only stripped: its version line is stamped after the build.
set(BELTSIM_WEB_MODULES ${BELTSIM_WEB_SCRIPTS})
list(FILTER BELTSIM_WEB_MODULES EXCLUDE REGEX "/sw\\.js$")
if(BELTSIM_ESBUILD)
  set(BELTSIM_WEB_SCRIPT_COMMANDS
    COMMAND ${BELTSIM_ESBUILD} ${BELTSIM_WEB_MODULES} --minify --outdir=${BELTSIM_WEB_APP_DIR} --log-level=warning
    COMMAND ${BELTSIM_PYTHON} ${CMAKE_SOURCE_DIR}/web/strip.py ${BELTSIM_WEB_APP_DIR} ${CMAKE_SOURCE_DIR}/web/sw.js)
else()
  message(WARNING "esbuild is missing (apt-get install esbuild): the page's scripts are served unminified")
  set(BELTSIM_WEB_SCRIPT_COMMANDS
    COMMAND ${BELTSIM_PYTHON} ${CMAKE_SOURCE_DIR}/web/strip.py ${BELTSIM_WEB_APP_DIR} ${BELTSIM_WEB_SCRIPTS})
endif()
# The scripts whose functions run on taps and frames are compiled whole as
# they load, so that no first tap of a kind waits on compiling one.
list(APPEND BELTSIM_WEB_SCRIPT_COMMANDS
  COMMAND ${BELTSIM_PYTHON} ${CMAKE_SOURCE_DIR}/web/strip.py --eager ${BELTSIM_WEB_APP_DIR}
    main.js audio.js stage.js trace.js settings.js beat.js)
add_custom_command(
  OUTPUT ${BELTSIM_WEB_APP_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BELTSIM_WEB_APP_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${BELTSIM_WEB_PAGE_FILES} ${BELTSIM_WEB_APP_DIR}
  ${BELTSIM_WEB_SCRIPT_COMMANDS}
  COMMAND ${CMAKE_COMMAND} -E copy ${BELTSIM_WEB_ICONS} ${BELTSIM_WEB_APP_DIR}/icons
  DEPENDS ${BELTSIM_WEB_PAGE_FILES} ${BELTSIM_WEB_SCRIPTS} ${CMAKE_SOURCE_DIR}/web/strip.py ${BELTSIM_WEB_ICONS}
  COMMENT "Copying the page files"
  VERBATIM)
add_custom_target(beltsim_web_page ALL DEPENDS ${BELTSIM_WEB_APP_DIR}/index.html)
add_custom_target(beltsim_web_stamp ALL
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${BELTSIM_WEB_APP_DIR} -P ${CMAKE_SOURCE_DIR}/web/stamp.cmake
  DEPENDS beltsim_web beltsim_web_page
  COMMENT "Stamping the service worker with the build's version"
  VERBATIM)

# The fuzz driver for Node (the determinism check), built only on request.
include(${CMAKE_SOURCE_DIR}/tools/fuzz/node.cmake OPTIONAL)

# What a phone downloads, against its budget: printed by every web build.
add_custom_target(beltsim_web_size ALL
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${BELTSIM_WEB_APP_DIR} -P ${CMAKE_SOURCE_DIR}/web/size.cmake
  DEPENDS beltsim_web_stamp
  VERBATIM)
