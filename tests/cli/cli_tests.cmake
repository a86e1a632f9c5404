# The mrv program as users run it: exit codes, messages, the starter game, the test runner, map building.
set(MRV_CLI ${CMAKE_CURRENT_LIST_DIR})
set(MRV_CLI_WORK ${CMAKE_BINARY_DIR}/cli_tests)

# mrv_cli_test(NAME EXIT code [EXPECT regex] [REJECT regex] [SETUP file] [DEFS -Dx=y...] CMD args...)
function(mrv_cli_test name)
  cmake_parse_arguments(T "" "EXIT;EXPECT;REJECT;SETUP" "CMD;DEFS" ${ARGN})
  string(REPLACE ";" "@@" cmd "${T_CMD}")
  add_test(NAME cli.${name}
    COMMAND ${CMAKE_COMMAND} -DMRV=$<TARGET_FILE:mrv> "-DCMD=${cmd}" -DEXIT=${T_EXIT} "-DEXPECT=${T_EXPECT}"
            "-DREJECT=${T_REJECT}" -DSETUP=${T_SETUP} -DWORKDIR=${MRV_CLI_WORK}/${name} ${T_DEFS}
            -P ${MRV_CLI}/expect_run.cmake)
  set_tests_properties(cli.${name} PROPERTIES LABELS "cli" TIMEOUT 300)
endfunction()

set(M $<TARGET_FILE:mrv>)
set(F ${MRV_CLI}/fixtures)

mrv_cli_test(unknown_command EXIT 2 EXPECT "unknown command \"bogus\"" CMD ${M} bogus)
mrv_cli_test(pack_missing_source EXIT 1 EXPECT "no source folder"
  CMD ${M} pack nowhere --package p --server s --version 1.0.0 --package-name Test)
mrv_cli_test(diff_missing_folder EXIT 1 EXPECT "mrv diff: no res_map.txt in nowhere" CMD ${M} diff nowhere www)
mrv_cli_test(pack_package_name EXIT 1 EXPECT "channel kind"
  CMD ${M} pack ${PROJECT_SOURCE_DIR}/content/starter --package p --server s --version 1.0.0 --package-name mygame)
mrv_cli_test(settings_unknown_key EXIT 2 EXPECT "unknown key \"update_hots\""
  CMD ${M} --settings ${F}/settings_unknown_key.json version)
mrv_cli_test(settings_wrong_type EXIT 2 EXPECT "\"launcher_interactive\" must be true or false"
  CMD ${M} --settings ${F}/settings_wrong_type.json version)
mrv_cli_test(settings_malformed EXIT 2 EXPECT "settings_malformed.json"
  CMD ${M} --settings ${F}/settings_malformed.json version)
mrv_cli_test(settings_unreadable EXIT 2 EXPECT "cannot be read" CMD ${M} --settings ${F}/no_such_file.json version)
mrv_cli_test(run_bad_fps EXIT 2 EXPECT "--fps" CMD ${M} run --package . --data d --fps 0)
mrv_cli_test(run_nan_fps EXIT 2 EXPECT "--fps" CMD ${M} run --package . --data d --fps nan)
mrv_cli_test(run_negative_frames EXIT 2 EXPECT "frames" CMD ${M} run --package . --data d --frames -1)
mrv_cli_test(serve_bad_port EXIT 2 EXPECT "port" CMD ${M} serve . --port 70000)

set(B ${MRV_CLI_WORK}/broken)
mrv_cli_test(run_empty_package EXIT 1 SETUP ${MRV_CLI}/broken_packages.cmake DEFS -DWORKDIR=${B}
  EXPECT "empty/AssetBundles_mrv: no bundles" CMD ${M} run --package ${B}/empty --data ${B}/d1 --frames 10)
mrv_cli_test(run_garbage_package_name EXIT 1 EXPECT "badname/AssetBundles_mrv/package_name.bytes"
  CMD ${M} run --package ${B}/badname --data ${B}/d2 --frames 10)
mrv_cli_test(run_damaged_launcher EXIT 1 EXPECT "the launcher bundle is damaged"
  CMD ${M} run --package ${B}/badlauncher --data ${B}/d3 --frames 10)
set_tests_properties(cli.run_garbage_package_name cli.run_damaged_launcher PROPERTIES DEPENDS cli.run_empty_package)

# A script error ends the run with exit 3, printed once, without native frames.
mrv_cli_test(run_script_error EXIT 3 SETUP ${MRV_CLI}/script_error.cmake
  EXPECT "the game broke on purpose.*1 script error" REJECT "broke on purpose.*broke on purpose|\\(\\+0x"
  CMD ${M} run --src game --frames 300)
mrv_cli_test(script_folds_repeats EXIT 0 EXPECT "the same fault .+ repeated 49 times.*another fault"
  REJECT "the same fault.*the same fault" CMD ${M} script ${MRV_CLI}/folding.lua)

# The starter game: runs from its source at once, and its tests pass.
mrv_cli_test(new_run_src EXIT 0 SETUP ${MRV_CLI}/starter_game.cmake
  EXPECT "GameMain: started on content \"first version\".*GameMain: map 1001 loaded, a route of"
  REJECT "\\[error\\]" CMD ${M} run --src game --frames 300)
mrv_cli_test(new_test_passes EXIT 0 SETUP ${MRV_CLI}/starter_game.cmake
  EXPECT "ok +game/tests/route_test.lua: Route.Length adds the steps.*ok +game/tests/scene_test.lua: the scene walks the hero.*4 passed, 0 failed" CMD ${M} test --src game game/tests)
# Only the file of its own: the starter's scene test waits for bundle loads on the worker threads, which take
# more frames of the free-running virtual clock the busier the machine is, and 120 frames is this test's cap.
mrv_cli_test(test_failures EXIT 1 SETUP ${MRV_CLI}/starter_game.cmake DEFS -DEXTRA_TEST=1
  EXPECT "ok .*a failing test passes.*FAIL .*one is not two.*took more than 120 frames.*1 passed, 2 failed"
  CMD ${M} test --src game game/tests/failing_test.lua --max-frames 120 --junit results.xml)
mrv_cli_test(test_tap EXIT 0 SETUP ${MRV_CLI}/starter_game.cmake EXPECT "TAP version 13.*ok 1 - .*1\\.\\.2"
  CMD ${M} test --src game game/tests --tap --filter Route)
# A spec file in busted's style runs unchanged: blocks and hooks in order, pending, luassert's assertions,
# spies and stubs, and a failure showing what was expected and what came, with its file and line.
mrv_cli_test(test_busted_style EXIT 1
  EXPECT "ok .*compares tables.*ok .*spies and stubs.*ok .*nested sees both before_each \\(2 frames\\).*pend .*is not written yet.*FAIL .*fails with expected and actual +[^ ]*style_spec.lua:42: Expected objects to be the same.*Passed in:.*\\*\\[2\\] = 3 }.*Expected:.*\\*\\[2\\] = 2 }.*ok .*ran the hooks in order.*4 passed, 1 failed, 1 pending"
  CMD ${M} test ${F}/busted/style_spec.lua)
mrv_cli_test(test_busted_tap EXIT 1 EXPECT "ok 4 - .*is not written yet # SKIP pending.*not ok 5 - .*1\\.\\.6"
  CMD ${M} test ${F}/busted --tap)
add_test(NAME cli.test_coverage
  COMMAND bash ${MRV_CLI}/coverage_check.sh $<TARGET_FILE:mrv> ${F}/coverage ${MRV_CLI_WORK}/coverage)
set_tests_properties(cli.test_coverage PROPERTIES LABELS "cli" PASS_REGULAR_EXPRESSION "coverage ok")
add_test(NAME cli.profile
  COMMAND bash ${MRV_CLI}/profile_check.sh $<TARGET_FILE:mrv> ${F}/profile_heavy.lua ${MRV_CLI_WORK}/profile)
set_tests_properties(cli.profile PROPERTIES LABELS "cli" PASS_REGULAR_EXPRESSION "profile ok")
# The debugger, driven by the DAP test client of VS Code's adapters (npm, cached on first use).
add_test(NAME cli.debugger
  COMMAND bash ${MRV_CLI}/debugger_check.sh $<TARGET_FILE:mrv> ${F}/debugger/target.lua ${MRV_CLI_WORK}/debugger)
set_tests_properties(cli.debugger PROPERTIES LABELS "cli" TIMEOUT 120 PASS_REGULAR_EXPRESSION "debugger ok")

# Map building: the image header is checked before decoding; a fault writes nothing.
mrv_cli_test(map_huge_header EXIT 1 EXPECT "16000 x 16000.*larger than the map bounds"
  CMD ${M} map build ${F}/hugemap 9001 --out out)
mrv_cli_test(map_bad_link_writes_nothing EXIT 1 EXPECT "link \\[2, 7\\] names a spot" REJECT "wrote"
  CMD ${M} map build ${F}/badlink 9002 --out out)

# Every example of the documentation, run as a reader would.
foreach(doc getting-started settings cli pack ui-packages guide-walk)
  add_test(NAME cli.docs_${doc}
    COMMAND bash ${MRV_CLI}/run_doc_examples.sh $<TARGET_FILE:mrv> ${PROJECT_SOURCE_DIR}/docs/${doc}.md
            ${MRV_CLI_WORK}/docs_${doc})
  set_tests_properties(cli.docs_${doc} PROPERTIES LABELS "cli" TIMEOUT 600)
endforeach()
set(MRV_DOC_PACK ${MRV_CLI_WORK}/docs_script_pack)
add_test(NAME cli.docs_script_pack
  COMMAND mrv pack ${PROJECT_SOURCE_DIR}/content/demo --package ${MRV_DOC_PACK}/package
          --server ${MRV_DOC_PACK}/server --version 1.0.0 --package-name Test --quiet)
set_tests_properties(cli.docs_script_pack PROPERTIES FIXTURES_SETUP docs_script_pack LABELS "cli")
add_test(NAME cli.docs_script
  COMMAND bash ${MRV_CLI}/run_doc_examples.sh $<TARGET_FILE:mrv> ${PROJECT_SOURCE_DIR}/docs/script.md
          ${MRV_CLI_WORK}/docs_script ${MRV_DOC_PACK}/package)
set_tests_properties(cli.docs_script PROPERTIES FIXTURES_REQUIRED docs_script_pack LABELS "cli" TIMEOUT 300)
add_test(NAME cli.docs_maps
  COMMAND bash ${MRV_CLI}/run_doc_examples.sh $<TARGET_FILE:mrv> ${PROJECT_SOURCE_DIR}/docs/maps.md
          ${MRV_CLI_WORK}/docs_maps ${MRV_DOC_PACK}/package)
set_tests_properties(cli.docs_maps PROPERTIES FIXTURES_REQUIRED docs_script_pack LABELS "cli" TIMEOUT 300)

# The lint of game scripts: the starter is clean under Debian's luacheck, misspelt CS paths are not.
add_test(NAME cli.lint_starter COMMAND bash ${MRV_CLI}/lint_check.sh $<TARGET_FILE:mrv> ${MRV_CLI_WORK}/lint)
set_tests_properties(cli.lint_starter PROPERTIES LABELS "cli" PASS_REGULAR_EXPRESSION "lint ok")

add_test(NAME cli.completion_bash COMMAND bash ${MRV_CLI}/completion_check.sh $<TARGET_FILE:mrv>)
set_tests_properties(cli.completion_bash PROPERTIES LABELS "cli" PASS_REGULAR_EXPRESSION "completion ok")

# The Debian package: built with CPack, unpacked into a scratch root, the demo run from there.
add_test(NAME cli.deb_package COMMAND bash ${MRV_CLI}/deb_check.sh ${CMAKE_BINARY_DIR} ${MRV_CLI_WORK}/deb)
set_tests_properties(cli.deb_package PROPERTIES LABELS "cli" TIMEOUT 900 PASS_REGULAR_EXPRESSION "deb ok")

# --watch: a changed script of the running game is repacked and its module run again.
mrv_cli_test(run_watch_reloads EXIT 0 SETUP ${MRV_CLI}/watch_game.cmake
  EXPECT "route module first.*watch: 1 changed, repacked.*route module loaded again.*watch: reloaded Game.Route"
  CMD ${M} run --src game --watch --frames 200)
# --watch: a changed asset's bundle is repacked and the next load reads the new bundle.
mrv_cli_test(run_watch_repacks_assets EXIT 0 SETUP ${MRV_CLI}/watch_asset_game.cmake
  EXPECT "note: first text.*watch: 1 changed, repacked.*watch: repacked Data/note.txt \\(bundle [0-9a-f]+\\.assetbundle\\).*note: second text"
  CMD ${M} run --src game --watch --frames 300)

# The first hour: --settings after the command word; the address of an update server that does not
# answer, named once; mrv play --script as a frame task (SDL's window-less video driver stands in for a
# display); mrv demo --quiet prints its summary only.
mrv_cli_test(settings_after_command EXIT 0 EXPECT "launcher_res_url += \"http://127.0.0.1:1/\""
  CMD ${M} settings --settings ${F}/settings_good.json)
mrv_cli_test(run_names_the_unreachable_update_server EXIT 0
  EXPECT "mrv run: the update server http://127.0.0.1:1/Android/version.txt does not answer.*--settings FILE"
  REJECT "does not answer.*does not answer"
  CMD ${M} run --src ${PROJECT_SOURCE_DIR}/content/starter --frames 150 --settings ${F}/settings_good.json)
mrv_cli_test(play_script_yields_then_fails EXIT 1
  EXPECT "play_yields: after 3 frames.*play_yields: raised on purpose"
  CMD ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${M} play --script ${F}/play_yields.lua --width 160 --height 120)
mrv_cli_test(demo_quiet_prints_the_summary EXIT 0 EXPECT "^ *demo road: .*game: started"
  REJECT "ALSA|AvDemo:|\\[view\\]|InitAppVersion"
  CMD ${M} demo --quiet --uncapped --linger 0.5)
mrv_cli_test(script_names_a_wrong_asset_path EXIT 0 EXPECT "no asset \"Sprites/hero.pgn\" in the assets map"
  CMD ${M} script ${F}/wrong_asset_path.lua)
