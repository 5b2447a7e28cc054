# Files of mainwin/: the main window, its command sets and their table, the application (all of it
# uses the platform layer).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BitmapButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DdeServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolianApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormatMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GoToDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemOnScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleCommands.cpp
)
