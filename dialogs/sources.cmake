# Files of dialogs/: the dialogs and pop-ups that several windows share (all of it uses the platform
# layer).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExtensionSaveDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForwardingListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatternDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextExportDialog.cpp
)
