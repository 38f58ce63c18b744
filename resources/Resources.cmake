# Included by resources/CMakeLists.txt: the translation catalogues and the country flags, both
# built here and appended to VANTREL_GENERATED_RESOURCES ("alias|path").

# Translations: lrelease compiles each resources/translations/Vantrel_<code>.ts (edited with Qt
# Linguist, updated by the lupdate target of Linguist.cmake) into a .qm embedded as
# ":/translations/Vantrel_<code>". The alias has no ".qm": QTranslator::load tries the name with
# ".qm" first and then the name as given.
set(vantrel_ts_files "")
foreach(code ${VANTREL_LANGUAGES})
    list(APPEND vantrel_ts_files ${CMAKE_CURRENT_SOURCE_DIR}/translations/Vantrel_${code}.ts)
endforeach()
set_source_files_properties(${vantrel_ts_files} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
qt5_add_translation(vantrel_qm_files ${vantrel_ts_files} OPTIONS -silent)
foreach(code ${VANTREL_LANGUAGES})
    list(APPEND VANTREL_GENERATED_RESOURCES
        "translations/Vantrel_${code}|${CMAKE_CURRENT_BINARY_DIR}/translations/Vantrel_${code}.qm")
endforeach()

# Country flags: npm's flag-icons (MIT), installed into node_modules/ by scripts/setup.sh and never
# kept in the repository. Each 4:3 SVG becomes ":/resources/flags/<CODE>.png" (upper-case code,
# e.g. DE, GB-SCT): 24 x 24, the size the server rows draw, with the flag centred at 24 x 18 so
# that it is not stretched into the square.
set(VANTREL_FLAG_ICONS_DIR ${CMAKE_SOURCE_DIR}/node_modules/flag-icons
    CACHE PATH "Folder of the npm package flag-icons (its flags/4x3/*.svg are rendered)")
file(GLOB vantrel_flag_svgs CONFIGURE_DEPENDS ${VANTREL_FLAG_ICONS_DIR}/flags/4x3/*.svg)
if(vantrel_flag_svgs)
    foreach(svg ${vantrel_flag_svgs})
        get_filename_component(code ${svg} NAME_WE)
        string(TOUPPER ${code} code)
        vantrel_render_png(${svg} flags/${code}.png 24 24 keep-aspect)
    endforeach()
    list(LENGTH vantrel_flag_svgs vantrel_flag_count)
    message(STATUS "Country flags: ${vantrel_flag_count} from ${VANTREL_FLAG_ICONS_DIR}")
else()
    message(WARNING "Country flags: npm package flag-icons not found in ${VANTREL_FLAG_ICONS_DIR}; "
        "building without flags (scripts/setup.sh installs it)")
endif()
