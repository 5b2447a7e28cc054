# Files of paper/: the paper rules, below both the platform layer's printers and the printing that
# folian-cli does.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PaperSize.cpp
)
