# SETUP for the broken-package tests: a good package packed from the starter, then copies with one fault
# each: an empty folder, a garbage package name, a launcher bundle with its middle overwritten.
set(base ${WORKDIR})
file(REMOVE_RECURSE ${base})
execute_process(COMMAND ${MRV} new ${base}/game RESULT_VARIABLE c1 OUTPUT_QUIET)
execute_process(COMMAND ${MRV} pack ${base}/game --package ${base}/good --server ${base}/srv --version 1.0.0
                        --package-name Test --quiet RESULT_VARIABLE c2 OUTPUT_QUIET)
if(NOT c1 EQUAL 0 OR NOT c2 EQUAL 0)
  message(FATAL_ERROR "setup failed: new ${c1}, pack ${c2}")
endif()
file(MAKE_DIRECTORY ${base}/empty)
file(COPY ${base}/good/ DESTINATION ${base}/badname)
file(WRITE ${base}/badname/AssetBundles_mrv/package_name.bytes "\t\tgarbage")
file(COPY ${base}/good/ DESTINATION ${base}/badlauncher)
# The launcher bundle's file name: the MD5 of its logical name.
string(MD5 name "uipackages.login.assetbundle")
file(WRITE ${base}/badlauncher/AssetBundles_mrv/${name}.assetbundle "MRVBNDL not a bundle at all, only text")
