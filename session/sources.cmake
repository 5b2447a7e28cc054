# Files of session/: the program's state and the rules that guard its files, without windows.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BatchFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestAnswers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionImport.cpp
)
