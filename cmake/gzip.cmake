# cmake -DIN=file -DOUT=file.gz -P gzip.cmake: the file compressed as Debian
# wants it (gzip -9n: the best compression, no name and no time stamp, so
# that the same input always gives the same bytes).
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip -9n ${IN} failed")
endif()
