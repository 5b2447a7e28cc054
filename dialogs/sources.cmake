# Files of dialogs/: the dialogs and pop-ups that several windows share, and where a window opens on
# the screen (all of it part of the windows).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExtensionSaveDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileRefusals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForwardingListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatternDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextExportDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.cpp
)
