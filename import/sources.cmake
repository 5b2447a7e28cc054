# Files of import/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/InterchangeText.cpp)
