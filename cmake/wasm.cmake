# WebAssembly with Debian's emscripten (3.1.6): the core and its suites, run under node.
#
# emscripten's libc++ 13 has no std::bit_cast and no floating-point std::to_chars; the core brings
# its own. C++ exceptions are off unless asked for, and the core reports every fault by one.
# node 20 refuses the separate .wasm file emscripten 3.1.6 names, so the module is embedded in the
# .js file; NODE_PATH lets emcc's optimizer find Debian's acorn.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1")
find_program(SANDREL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SANDREL_NODE})
