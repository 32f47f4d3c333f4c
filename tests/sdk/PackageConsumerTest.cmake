# Installs the SDK into a fresh prefix, builds a plug-in against it with
# find_package(NorvaneSDK), and installs that plug-in with nvplugin.
# Arguments: BUILD_DIR WORK_DIR CONSUMER_SOURCE GENERATOR CXX_COMPILER SANITIZE NVPLUGIN
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(STEP_OUTPUT "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
step("installing the SDK" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component sdk)

set(flags "")
if(SANITIZE)
  set(flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
step("configuring the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Debug ${flags})
step("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)

step("installing the consumer plug-in" ${CMAKE_COMMAND} -E env NV_REGISTRY_DIR=${WORK_DIR}/registry
  ${NVPLUGIN} install ${WORK_DIR}/build/ConsumerPlugin.so)
if(NOT STEP_OUTPUT MATCHES "installed NMLX plug-in \"Consumer Tags\" {A0B1C2D3-E4F5-4607-8819-2A3B4C5D6E7F}")
  message(FATAL_ERROR "unexpected output of nvplugin install:\n${STEP_OUTPUT}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
