# The plug-in tests link the plug-in's objects and the in-memory host, and run the stand-alone host.
if(TARGET test_plugin)
    target_link_libraries(test_plugin PRIVATE zudezoda_core zudezoda_resources host_fake Qt5::Widgets)
    add_dependencies(test_plugin zudezoda_host)
    target_compile_definitions(test_plugin PRIVATE
        NQ_ZUDEZODA_HOST_TOOL="$<TARGET_FILE:zudezoda_host>"
        NQ_ZUDEZODA_PLUGIN="$<TARGET_FILE:JX_Zudezoda>")
endif()
