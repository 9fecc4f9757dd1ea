#pragma once
#include "Arret.h"
#include "Mp3.h"
#include "Scenario.h"

#include <httplib.h>

#include <string>

// A live stream: MP3 frames at the pace of the audio after an initial burst,
// looping the file, with the station's name in "icy-name" and, when the
// listener sends "Icy-MetaData: 1", a metadata block after every "icy-metaint"
// bytes of audio (StreamTitle of the title on air; an empty block, one zero
// byte, while the title stays the same, unless "meta_repetee").
namespace station {

struct ParametresDirect {
  std::string Nom;  // icy-name
  const TramesMp3* Audio = nullptr;
  double Coupure = 0;  // seconds before the connection is dropped; 0 = never
};

void ServirDirect(const httplib::Request& requete, httplib::Response& reponse, const ParametresDirect& parametres,
                  Scenario& scenario, Arret& arret);

}  // namespace station
