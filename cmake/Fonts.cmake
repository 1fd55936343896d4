# The app asks for its fonts by file name ("FZHLJW.TTF", "hkhb.TTF", "wryh.TTF", "Impact.TTF").
# No font file is kept in the repository: at configure time each name is linked, in the build's
# res/fonts, to a font that Debian installs. fonts-wqy-microhei carries the Chinese glyphs that
# the books and menus need, so it stands in for every name and is the fallback for any other.
# FontLocator reads both places through the definitions set here.
find_file(ENGINE_CJK_FONT NAMES wqy-microhei.ttc wqy-zenhei.ttc
  PATHS /usr/share/fonts/truetype/wqy /usr/share/fonts/wqy-microhei /usr/share/fonts
  NO_DEFAULT_PATH)
if(NOT ENGINE_CJK_FONT)
  message(WARNING "No CJK font found: run scripts/setup (fonts-wqy-microhei); labels will be blank")
  set(ENGINE_CJK_FONT "")
endif()

set(ENGINE_FONT_DIR ${CMAKE_BINARY_DIR}/res/fonts)
set(ENGINE_APP_FONT_NAMES FZHLJW.TTF hkhb.TTF wryh.TTF Impact.TTF)
file(MAKE_DIRECTORY ${ENGINE_FONT_DIR})
if(ENGINE_CJK_FONT)
  foreach(font_name IN LISTS ENGINE_APP_FONT_NAMES)
    file(CREATE_LINK ${ENGINE_CJK_FONT} ${ENGINE_FONT_DIR}/${font_name} SYMBOLIC COPY_ON_ERROR)
  endforeach()
endif()

set_source_files_properties(${PROJECT_SOURCE_DIR}/engine/render/FontLocator.cpp
  TARGET_DIRECTORY engine
  PROPERTIES COMPILE_DEFINITIONS
  "ENGINE_BUILD_FONT_DIR=\"${ENGINE_FONT_DIR}\";ENGINE_BUILD_FALLBACK_FONT=\"${ENGINE_CJK_FONT}\"")
