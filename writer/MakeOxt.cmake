# Makes the Writer extension's .oxt, a zip archive: cmake -DSOURCE=<clone> -DBINARY=<build/writer>
# -DOXT=<file> -P MakeOxt.cmake. The UNO component and configuration of writer/extension/, the
# document logic of writer/folianex_writer/ in the component's pythonpath/, and the licence.
set(stage ${BINARY}/oxt-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${SOURCE}/writer/extension/ DESTINATION ${stage}
     PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE PATTERN "*.in" EXCLUDE)
file(COPY ${SOURCE}/writer/folianex_writer DESTINATION ${stage}/pythonpath
     PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE)
file(COPY ${BINARY}/description.xml ${SOURCE}/LICENSE DESTINATION ${stage})
file(GLOB_RECURSE members RELATIVE ${stage} ${stage}/*)
list(SORT members)
# Fixed times, so that the same sources make the same archive.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OXT}.new --format=zip --mtime=2026-01-01 ${members}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${OXT}")
endif()
file(RENAME ${OXT}.new ${OXT})
