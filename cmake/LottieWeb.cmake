# The web player (lottie-web, SVG renderer): the reference of the Lottie comparison tests and of lottie_report,
# never linked by the engine. npm installs the version tools/lottie-web/package-lock.json pins into the build
# folder; Chromium (found on PATH, or the setting NQ_CHROMIUM) draws it, driven by node through
# tools/lottie-web/frames.js. Whatever links nq_lottie_web gets the paths as NQ_NODE, NQ_CHROMIUM,
# NQ_LOTTIE_WEB_SCRIPT, NQ_LOTTIE_WEB_PLAYER and NQ_LOTTIE_WEB_CACHE (the folder of the cached frames).
find_program(NQ_CHROMIUM NAMES chromium chromium-browser DOC "Chromium, which draws the web player's frames")
find_program(NQ_NODE NAMES node nodejs DOC "node, which drives Chromium")
find_program(NQ_NPM npm DOC "npm, which installs the web player into the build folder")

set(NQ_LOTTIE_WEB_DIR ${PROJECT_BINARY_DIR}/lottie-web)
set(nq_lottie_web_source ${PROJECT_SOURCE_DIR}/tools/lottie-web)
set(nq_lottie_web_player ${NQ_LOTTIE_WEB_DIR}/node_modules/lottie-web/build/player/lottie.min.js)
add_library(nq_lottie_web INTERFACE)
if(NQ_CHROMIUM AND NQ_NODE AND NQ_NPM)
    file(MAKE_DIRECTORY ${NQ_LOTTIE_WEB_DIR})
    add_custom_command(OUTPUT ${nq_lottie_web_player}
        COMMAND ${CMAKE_COMMAND} -E copy ${nq_lottie_web_source}/package.json ${nq_lottie_web_source}/package-lock.json
            ${NQ_LOTTIE_WEB_DIR}
        COMMAND ${NQ_NPM} ci --no-audit --no-fund --update-notifier=false --loglevel=error
        COMMAND ${CMAKE_COMMAND} -E touch ${nq_lottie_web_player}
        DEPENDS ${nq_lottie_web_source}/package.json ${nq_lottie_web_source}/package-lock.json
        WORKING_DIRECTORY ${NQ_LOTTIE_WEB_DIR}
        COMMENT "Installing the web player (lottie-web) with npm"
        VERBATIM)
    add_custom_target(lottie_web ALL DEPENDS ${nq_lottie_web_player})
    add_dependencies(nq_lottie_web lottie_web)
    target_compile_definitions(nq_lottie_web INTERFACE NQ_NODE="${NQ_NODE}" NQ_CHROMIUM="${NQ_CHROMIUM}"
        NQ_LOTTIE_WEB_SCRIPT="${nq_lottie_web_source}/frames.js" NQ_LOTTIE_WEB_PLAYER="${nq_lottie_web_player}"
        NQ_LOTTIE_WEB_CACHE="${NQ_LOTTIE_WEB_DIR}/frames")
else()
    message(WARNING "chromium, node or npm not found: the Lottie tests that compare with the web player fail "
        "(install the packages chromium, nodejs and npm, or set NQ_CHROMIUM, NQ_NODE and NQ_NPM)")
endif()
