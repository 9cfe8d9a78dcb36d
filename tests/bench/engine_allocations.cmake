# A steady frame allocates nothing in the engine, in any scene: runs tandrimo_scene_allocs (a
# second of steady frames a scene, long enough for a script that re-arms every few seconds) and
# fails on a scene whose engine column (allocations per steady frame made outside the
# renderers) is not 0, naming the scene. Its output: "allocs SCENE PATIENT FRAME ENGINE ...".
execute_process(COMMAND ${SCENE_ALLOCS} --assets ${ASSETS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tandrimo_scene_allocs failed (${rc}):\n${err}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(seen 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^allocs\t")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 1 scene)
  list(GET fields 4 engine)
  set(seen 1)
  if(NOT engine EQUAL 0)
    message(SEND_ERROR "${scene}: ${engine} engine allocations per steady frame, not 0")
  endif()
endforeach()
if(NOT seen)
  message(FATAL_ERROR "tandrimo_scene_allocs measured no scene:\n${out}${err}")
endif()
