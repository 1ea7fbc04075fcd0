# The starter game, the smallest complete game, for a game maker to copy and
# build on: built from its text sources into build/game/starter, a folder
# the engine plays as it is (build/shell/engine build/game/starter). The
# font and the palette are the bundled game's. Included from
# game/CMakeLists.txt, so that the folder holds the game's files only.
set(STARTER ${CMAKE_BINARY_DIR}/game/starter)
set(STARTER_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(STARTER_PALETTE ${PROJECT_SOURCE_DIR}/game/art/palette.txt)
file(MAKE_DIRECTORY ${STARTER})
set(STARTER_OUTPUTS)

# The pictures, each from art/SOURCE.txt.
foreach(art tiles:TILES1.PCX sprites:SPRITES0.PCX skin:SKIN.PCX)
  string(REPLACE ":" ";" pair ${art})
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(
    OUTPUT ${STARTER}/${output}
    COMMAND artc --palette ${STARTER_PALETTE} ${STARTER_SOURCE}/art/${source}.txt
            ${STARTER}/${output}
    DEPENDS artc ${STARTER_SOURCE}/art/${source}.txt ${STARTER_PALETTE}
    COMMENT "Compiling starter art ${source}.txt"
    VERBATIM)
  list(APPEND STARTER_OUTPUTS ${STARTER}/${output})
endforeach()

add_custom_command(
  OUTPUT ${STARTER}/FONT.BIN
  COMMAND artc ${PROJECT_SOURCE_DIR}/game/art/font.txt ${STARTER}/FONT.BIN
  DEPENDS artc ${PROJECT_SOURCE_DIR}/game/art/font.txt
  COMMENT "Compiling the starter's font"
  VERBATIM)
list(APPEND STARTER_OUTPUTS ${STARTER}/FONT.BIN)

add_custom_command(
  OUTPUT ${STARTER}/MAP1.MAP
  COMMAND maptool build ${STARTER_SOURCE}/map.txt ${STARTER}/MAP1.MAP
  DEPENDS maptool ${STARTER_SOURCE}/map.txt
  COMMENT "Building the starter map MAP1.MAP"
  VERBATIM)
list(APPEND STARTER_OUTPUTS ${STARTER}/MAP1.MAP)

# The definition files go in as they are, and the map's source beside them,
# to be edited and built again with maptool; a change to one of them makes
# the build copy it again.
foreach(file MAP1.DEF TILES1.ATR SKIN.SKN WHAT.TLK FRIEND.TLK SIGN.TLK map.txt)
  configure_file(${STARTER_SOURCE}/${file} ${STARTER}/${file} COPYONLY)
endforeach()

add_custom_target(starter_game ALL DEPENDS ${STARTER_OUTPUTS})
