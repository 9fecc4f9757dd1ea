# amp_version_resource(<target> <major> <minor> <release> <build>)
# Compiles the version block into a program, where VersionFichier finds it.
function(amp_version_resource target V_MAJOR V_MINOR V_PATCH V_TWEAK)
  set(sortie ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  configure_file(${AMP_VERSION_SOURCE_DIR}/Player/system/RessourceVersion.cpp.in ${sortie} @ONLY)
  target_sources(${target} PRIVATE ${sortie})
  target_include_directories(${target} PRIVATE ${AMP_VERSION_SOURCE_DIR}/Player/system)
endfunction()
