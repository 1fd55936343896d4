# Every library comes from Debian's -dev packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Each entry is "<target suffix> <pkg-config module>"; a module that is absent is reported
# once here so a missing package shows up at configure time, not as a link error.
set(_engine_pkg_modules
  "egl egl"
  "glesv2 glesv2"
  "sdl2 sdl2"
  "freetype freetype2"
  "png libpng"
  "jpeg libjpeg"
  "pugixml pugixml"
  "curl libcurl"
  "minizip minizip"
  "zlib zlib"
  "avformat libavformat"
  "avcodec libavcodec"
  "avutil libavutil"
  "swresample libswresample"
  "swscale libswscale"
  "sqlite3 sqlite3"
  "httplib cpp-httplib")
foreach(entry IN LISTS _engine_pkg_modules)
  separate_arguments(parts UNIX_COMMAND "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 module)
  pkg_check_modules(PKG_${name} IMPORTED_TARGET GLOBAL ${module})
  if(NOT PKG_${name}_FOUND)
    message(WARNING "pkg-config module ${module} not found: run scripts/setup")
  endif()
endforeach()

find_package(GTest)
find_package(benchmark QUIET)
find_package(Java COMPONENTS Development)
# FindJNI looks for a default JDK that Debian does not link; take the one javac belongs to.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND Java_JAVAC_EXECUTABLE)
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _javac_real)
  cmake_path(GET _javac_real PARENT_PATH _jdk_bin)
  cmake_path(GET _jdk_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI COMPONENTS JVM)
