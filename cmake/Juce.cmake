# JUCE comes as module sources from Debian's juce-modules-source-data package; the package
# strips JUCE's bundled zlib, libpng and libjpeg, so the system libraries are linked instead.
set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE modules")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp")
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}: run tools/setup.sh")
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)

add_library(juce_static STATIC
  ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp
  ${JUCE_MODULES_DIR}/juce_events/juce_events.cpp
  ${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp)
target_include_directories(juce_static SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_compile_definitions(juce_static PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_MODAL_LOOPS_PERMITTED=0
  # Debug builds would otherwise print a version banner on standard error before main.
  JUCE_DISABLE_JUCE_VERSION_PRINTING=1
  JUCE_MODULE_AVAILABLE_juce_core=1
  JUCE_MODULE_AVAILABLE_juce_events=1
  JUCE_MODULE_AVAILABLE_juce_graphics=1
  $<$<CONFIG:Debug>:DEBUG=1>
  $<$<CONFIG:Debug>:_DEBUG=1>)
target_link_libraries(juce_static PUBLIC
  PkgConfig::FREETYPE PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
# JUCE's own sources are not ours to fix; GCC 12 reports false positives inside them.
target_compile_options(juce_static PRIVATE -w)
