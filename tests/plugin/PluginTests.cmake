# The plug-in tests link the plug-in's objects and the in-memory host, and run the stand-alone host.
find_package(Qt5 5.15 REQUIRED COMPONENTS Test GLOBAL)
if(TARGET test_plugin)
    target_link_libraries(test_plugin PRIVATE zudezoda_core zudezoda_resources host_fake Qt5::Widgets Qt5::Network Qt5::Test)
    add_dependencies(test_plugin zudezoda_host render_frame render_template)
    target_compile_definitions(test_plugin PRIVATE
        NQ_ZUDEZODA_HOST_TOOL="$<TARGET_FILE:zudezoda_host>"
        NQ_RENDER_FRAME_TOOL="$<TARGET_FILE:render_frame>"
        NQ_RENDER_TEMPLATE_TOOL="$<TARGET_FILE:render_template>"
        NQ_ZUDEZODA_PLUGIN="$<TARGET_FILE:JX_Zudezoda>")
endif()
if(TARGET test_plugin)
    set_target_properties(test_plugin PROPERTIES AUTOMOC ON)
endif()
