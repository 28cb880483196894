# The exact reference reading of field texts (rational arithmetic on GMP), shared by the unit tests
# and the fuzz targets; whichever directory comes first defines it.
if(NOT TARGET sandrel_reference)
    find_library(GMP_LIBRARY gmp REQUIRED)
    find_library(GMPXX_LIBRARY gmpxx REQUIRED)
    add_library(sandrel_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/referenceparse.cpp
        ${CMAKE_CURRENT_LIST_DIR}/referenceparse.h)
    target_include_directories(sandrel_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(sandrel_reference PUBLIC ${GMPXX_LIBRARY} ${GMP_LIBRARY})
    target_link_libraries(sandrel_reference PRIVATE sandrel_warnings)
endif()
