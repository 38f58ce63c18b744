# Included by the top-level CMakeLists.txt once the client's targets exist. The .ts files in
# resources/translations are the translations' source, edited with Qt Linguist;
#   cmake --build build --target lupdate
# brings them up to date with the texts in the code and forms (Resources.cmake compiles them).

# The files lupdate reads, one a line, with the include path that lets it resolve the classes of
# the "folder/Class.h" includes: the client's own sources and forms, nothing of the tests.
file(GLOB vantrel_forms CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/forms/*.ui)
get_target_property(vantrel_main_sources vantrel SOURCES)
set(lupdate_inputs "")
foreach(file ${VANTREL_SOURCES} ${VANTREL_PLATFORM_SOURCES} ${vantrel_main_sources} ${vantrel_forms})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    string(APPEND lupdate_inputs "${file}\n")
endforeach()
string(APPEND lupdate_inputs "-I${CMAKE_SOURCE_DIR}\n")
set(VANTREL_LUPDATE_LIST ${CMAKE_BINARY_DIR}/resources/lupdate-inputs.lst)
file(WRITE ${VANTREL_LUPDATE_LIST}.in "${lupdate_inputs}")
configure_file(${VANTREL_LUPDATE_LIST}.in ${VANTREL_LUPDATE_LIST} COPYONLY)

# No locations: a moved line does not touch sixteen files. Entries whose text left the code are
# dropped, so the files hold exactly what the client shows (git keeps the old wording). The
# same-text guess stays off: it would fill the English payment entry on the connect page, left
# empty on purpose, with the wording of the account page.
set(VANTREL_LUPDATE_OPTIONS -locations none -no-obsolete -disable-heuristic sametext)
set(vantrel_ts_sources "")
foreach(code ${VANTREL_LANGUAGES})
    list(APPEND vantrel_ts_sources ${CMAKE_SOURCE_DIR}/resources/translations/Vantrel_${code}.ts)
endforeach()
add_custom_target(lupdate
    COMMAND Qt5::lupdate ${VANTREL_LUPDATE_OPTIONS} @${VANTREL_LUPDATE_LIST} -ts ${vantrel_ts_sources}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Updating the translation sources from the code and forms"
    VERBATIM)
