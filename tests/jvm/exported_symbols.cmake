# Checks the dynamic symbols a library defines: the load entries and the renderer's natives,
# each of them, and nothing else. cmake -DLIBRARY=libtandrimo.so -P exported_symbols.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()

set(expected JNI_OnLoad JNI_OnUnload)
foreach(native SetAssetRoot Init Render TouchesBegin TouchesMove TouchesEnd TouchesCancel
               OnBackPressed OnPause OnResume)
  list(APPEND expected Java_com_quinfell_tandrimo_TandrimoRenderer_native${native})
endforeach()

string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()

set(unexpected ${found})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
if(unexpected OR missing)
  list(JOIN unexpected "\n  " u)
  list(JOIN missing "\n  " m)
  message(FATAL_ERROR "${LIBRARY} exports what it must not:\n  ${u}\nand lacks:\n  ${m}")
endif()
list(LENGTH found n)
message(STATUS "${LIBRARY}: the ${n} host entry points, nothing else")
