# Files of projects/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProjectExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectExportFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectListLine.cpp
)

list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProjectWindow.cpp
)
