# Files of styles/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AuthorNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InTextCitation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarterStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleRecord.cpp
)

list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/StyleEditorDialog.cpp
)

# Seeds a new user's working directory with a style file (run.sh calls it). folian_core is defined
# after this file is included; CMake resolves the name when it generates.
add_executable(folian-seed ${CMAKE_CURRENT_LIST_DIR}/SeedStyles.cpp)
target_link_libraries(folian-seed PRIVATE folian_core CLI11::CLI11)
