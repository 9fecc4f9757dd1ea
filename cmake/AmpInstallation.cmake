# Where the installed program's parts go, relative to the install prefix,
# and the rule that installs a target of ours into its package component:
#   amp_installer(<target> COMPOSANT <component>)
# An executable goes to bin/, a shared object or module to the program's
# private folder of modules, AMP_DOSSIER_MODULES (lib/<triplet>/ampliphonie
# under /usr on Debian; found at run time relative to the program, bin/../).
# Components: "programme" (the package ampliphonie) and "ffmpeg" (the optional
# FFmpeg module, the package ampliphonie-ffmpeg, recommended by the first).
# The targets installed this way are listed in the global property
# AMP_CIBLES_INSTALLEES, which the package's tests build first.
include(GNUInstallDirs)
set(AMP_DOSSIER_MODULES ${CMAKE_INSTALL_LIBDIR}/ampliphonie)

function(amp_installer cible)
  cmake_parse_arguments(A "" "COMPOSANT" "" ${ARGN})
  if(NOT A_COMPOSANT)
    message(FATAL_ERROR "amp_installer(${cible}): COMPOSANT is missing")
  endif()
  get_target_property(type ${cible} TYPE)
  if(type STREQUAL "EXECUTABLE")
    install(TARGETS ${cible} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${A_COMPOSANT})
  elseif(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
    install(TARGETS ${cible} LIBRARY DESTINATION ${AMP_DOSSIER_MODULES} COMPONENT ${A_COMPOSANT})
  else()
    message(FATAL_ERROR "amp_installer(${cible}): a ${type} is not installed")
  endif()
  set_property(GLOBAL APPEND PROPERTY AMP_CIBLES_INSTALLEES ${cible})
endfunction()

# Folders made by the install are 0755 whatever the umask (a package's
# folders must be).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
