# The Debian packages, built by CPack (scripts/package): one per install
# component. "programme" is the package ampliphonie; "ffmpeg", once a rule
# installs the optional FFmpeg module into it (amp_installer(... COMPOSANT
# ffmpeg)), is the package ampliphonie-ffmpeg, which depends on the program
# and which the program recommends. Dependencies on libraries come from
# dpkg-shlibdeps.
get_cmake_property(amp_composants COMPONENTS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ampliphonie)
set(CPACK_PACKAGE_VENDOR "Radio Ampliphonie")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Radio Ampliphonie <${AMPLIPHONIE_MAIL_AUTEUR}>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENTS_ALL programme)
set(CPACK_DEBIAN_PROGRAMME_PACKAGE_NAME ampliphonie)
set(CPACK_COMPONENT_PROGRAMME_DESCRIPTION
    "player of the internet radio Radio Ampliphonie\n"
    "A small skinned player for one internet radio station, Radio Ampliphonie:\n"
    "it plays the live stream, shows the artist and title on air and a\n"
    "spectrum, lists and plays the station's podcasts, shows the listener\n"
    "count and the hosts' messages, and lives in the notification area.\n"
    "Its texts are in French.")
string(REPLACE ";" "" CPACK_COMPONENT_PROGRAMME_DESCRIPTION "${CPACK_COMPONENT_PROGRAMME_DESCRIPTION}")

if("ffmpeg" IN_LIST amp_composants)
  list(APPEND CPACK_COMPONENTS_ALL ffmpeg)
  set(CPACK_DEBIAN_FFMPEG_PACKAGE_NAME ampliphonie-ffmpeg)
  set(CPACK_COMPONENT_FFMPEG_DEPENDS programme)
  set(CPACK_DEBIAN_PROGRAMME_PACKAGE_RECOMMENDS ampliphonie-ffmpeg)
  set(CPACK_COMPONENT_FFMPEG_DESCRIPTION
      "FFmpeg module of the Radio Ampliphonie player\n"
      "Lets the player play the streams its own decoders do not read (other\n"
      "formats, HLS playlists) through the FFmpeg libraries. The player runs\n"
      "without it.")
  string(REPLACE ";" "" CPACK_COMPONENT_FFMPEG_DESCRIPTION "${CPACK_COMPONENT_FFMPEG_DESCRIPTION}")
  if(TARGET amp_bureau)
    install(FILES ${CMAKE_BINARY_DIR}/data/bureau/doc/copyright ${CMAKE_BINARY_DIR}/data/bureau/doc/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ampliphonie-ffmpeg COMPONENT ffmpeg)
  endif()
endif()

foreach(composant IN LISTS amp_composants)
  if(NOT composant IN_LIST CPACK_COMPONENTS_ALL)
    message(WARNING "Install component ${composant} is in no package (see cmake/AmpPaquet.cmake)")
  endif()
endforeach()

# Everything the packages take, built by `--target amp_contenu_paquet`
# (scripts/package), without the tests and tools.
get_property(amp_cibles_installees GLOBAL PROPERTY AMP_CIBLES_INSTALLEES)
add_custom_target(amp_contenu_paquet)
add_dependencies(amp_contenu_paquet ${amp_cibles_installees})
if(TARGET amp_bureau)
  add_dependencies(amp_contenu_paquet amp_bureau)
endif()

include(CPack)
