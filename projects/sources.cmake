# Files of projects/: the project file and project export (the project window is in mainwin/).
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProjectExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectExportFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectListLine.cpp
)
