# The Writer extension, build/.../writer/folianex-writer.oxt (target folianex-writer-oxt, part of the
# default build).
set(FOLIAN_OXT ${CMAKE_BINARY_DIR}/writer/folianex-writer.oxt)
configure_file(${CMAKE_SOURCE_DIR}/writer/extension/description.xml.in ${CMAKE_BINARY_DIR}/writer/description.xml @ONLY)
file(GLOB_RECURSE FOLIAN_OXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/writer/extension/*.py ${CMAKE_SOURCE_DIR}/writer/extension/*.xcu
  ${CMAKE_SOURCE_DIR}/writer/extension/*.xml ${CMAKE_SOURCE_DIR}/writer/extension/*.txt
  ${CMAKE_SOURCE_DIR}/writer/folianex_writer/*.py)
add_custom_command(OUTPUT ${FOLIAN_OXT}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR}/writer -DOXT=${FOLIAN_OXT}
          -P ${CMAKE_SOURCE_DIR}/writer/MakeOxt.cmake
  DEPENDS ${FOLIAN_OXT_SOURCES} ${CMAKE_BINARY_DIR}/writer/description.xml ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/writer/MakeOxt.cmake
  COMMENT "Making the Writer extension folianex-writer.oxt")
add_custom_target(folianex-writer-oxt ALL DEPENDS ${FOLIAN_OXT})
