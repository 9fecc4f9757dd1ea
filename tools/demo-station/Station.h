#pragma once
#include "Arret.h"
#include "Formulaires.h"
#include "Journal.h"
#include "Mp3.h"
#include "Scenario.h"

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The station server: routes of the scripts, pages, streams and podcasts,
// each request logged, checked against the scenario's faults, then answered.
namespace station {

struct OptionsStation {
  std::string DossierMedias;  // direct.mp3, silence.mp3 and the podcast files
  std::string Journal;        // request log path, empty = none
  size_t Fils = 32;           // threads serving connections
};

class Station {
 public:
  Station(Scenario& scenario, OptionsStation options);
  // Loads the audio; false with the reason when it is missing.
  bool Preparer(std::string& erreur);
  // Binds on host:port (0 = any free port); the port, or -1.
  int Lier(const std::string& hote, int port);
  // Serves until Arreter.
  bool Servir();
  void Arreter();
  Arret& SignalArret() { return arret_; }

 private:
  using Gestionnaire = std::function<void(const httplib::Request&, httplib::Response&)>;
  // `journaliser` false: the caller writes the request to the log itself.
  Gestionnaire Route(Gestionnaire f, bool avecPannes = true, bool journaliser = true);
  // The same for a form post, its parts read in their order for the log.
  using GestionnaireFormulaire =
      std::function<void(const httplib::Request&, httplib::Response&, const httplib::ContentReader&)>;
  GestionnaireFormulaire RouteFormulaire(Gestionnaire f);
  void Installer();
  std::shared_ptr<const std::string> FichierPodcast(const std::string& nom);

  Scenario& scenario_;
  const OptionsStation options_;
  Arret arret_;
  Journal journal_;
  Guichet guichet_;
  httplib::Server serveur_;
  int port_ = -1;
  TramesMp3 direct_, silence_;  // read-only once loaded
  std::mutex mutexPodcasts_;
  std::map<std::string, std::shared_ptr<const std::string>> podcasts_;  // guarded
};

}  // namespace station
