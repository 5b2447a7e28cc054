# Files of import/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BibtexExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BibtexKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BibtexReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrsRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CslJsonExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CslJsonReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DuplicateGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeImportRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormattedRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GenericRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NlmRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PsycLitRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PubMedReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RisExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RisReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreImportHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Substrings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaggedCollections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TexAccents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TexText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkingDirectory.cpp
)
list(APPEND CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/InterchangeText.cpp)
