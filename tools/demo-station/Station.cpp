#include "Station.h"

#include "Direct.h"
#include "Document.h"
#include "Pannes.h"
#include "Texte1252.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <sys/socket.h>

namespace station {

using nlohmann::json;

namespace {

constexpr const char* kTypeTexte = "text/plain; charset=windows-1252";
constexpr const char* kTypeHtml = "text/html; charset=windows-1252";

bool LireFichier(const std::string& chemin, std::string& octets) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  octets = s.str();
  return true;
}

std::string Page(const std::string& titre, const std::string& texte) {
  return VersWindows1252("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"windows-1252\"><title>" + titre +
                         "</title></head>\n<body><h1>" + titre + "</h1><p>" + texte + "</p></body></html>\n");
}

std::string EnMinuscules(std::string texte) {
  for (char& c : texte) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return texte;
}

// A host name or address (without port) that names this machine's loopback.
bool HoteLocal(const std::string& hote) {
  const std::string h = EnMinuscules(hote);
  if (h == "localhost" || h == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal numbers.
  if (h.rfind("127.", 0) != 0) return false;
  int points = 0;
  for (const char c : h) {
    if (c == '.')
      ++points;
    else if (c < '0' || c > '9')
      return false;
  }
  return points == 3;
}

// "host[:port]" split; false when the port is not this station's.
bool HoteEtPort(const std::string& valeur, int port, std::string& hote) {
  std::string reste;
  if (!valeur.empty() && valeur.front() == '[') {
    const auto fin = valeur.find(']');
    if (fin == std::string::npos) return false;
    hote = valeur.substr(0, fin + 1);
    reste = valeur.substr(fin + 1);
  } else {
    const auto deuxPoints = valeur.find(':');
    hote = valeur.substr(0, deuxPoints);
    reste = deuxPoints == std::string::npos ? std::string() : valeur.substr(deuxPoints);
  }
  if (reste.empty()) return true;
  return reste == ":" + std::to_string(port);
}

// The control endpoint rewrites the station's answers: only a client of this
// machine that addresses it by a loopback name may use it. A web page open in
// a browser is kept out: its requests carry a foreign Origin (or, rebound to
// this address, a foreign Host), and it cannot send a JSON body across
// origins without asking first. 0 when the request may go on, else the
// status to answer.
int RefusControle(const httplib::Request& req, int port, bool ecriture, std::string& raison) {
  std::string hote;
  if (!req.has_header("Host") || !HoteEtPort(req.get_header_value("Host"), port, hote) || !HoteLocal(hote)) {
    raison = "adresse de la station attendue en boucle locale (Host)";
    return 403;
  }
  if (req.has_header("Origin")) {
    const std::string origine = EnMinuscules(req.get_header_value("Origin"));
    const std::string prefixe = "http://";
    if (origine.rfind(prefixe, 0) != 0 || !HoteEtPort(origine.substr(prefixe.size()), port, hote) || !HoteLocal(hote)) {
      raison = "origine étrangère refusée";
      return 403;
    }
  }
  if (ecriture) {
    const std::string type = EnMinuscules(req.get_header_value("Content-Type"));
    std::string media = type.substr(0, type.find(';'));
    while (!media.empty() && media.back() == ' ') media.pop_back();
    if (media != "application/json") {
      raison = "corps JSON attendu (Content-Type: application/json)";
      return 415;
    }
  }
  return 0;
}

// The field of a form: multipart part, or urlencoded body parameter.
std::string Champ(const httplib::Request& req, const char* nom) {
  if (req.has_file(nom)) return req.get_file_value(nom).content;
  return req.get_param_value(nom);
}

}  // namespace

Station::Station(Scenario& scenario, OptionsStation options)
    : scenario_(scenario), options_(std::move(options)), journal_(options_.Journal) {}

bool Station::Preparer(std::string& erreur) {
  if (!journal_.Ouvert()) {
    erreur = "cannot write the request log " + options_.Journal;
    return false;
  }
  for (auto [nom, trames] : {std::pair{"direct.mp3", &direct_}, std::pair{"silence.mp3", &silence_}}) {
    std::string octets;
    const std::string chemin = options_.DossierMedias + "/" + nom;
    if (!LireFichier(chemin, octets) || !DecouperMp3(std::move(octets), *trames)) {
      erreur = "no MPEG audio in " + chemin;
      return false;
    }
  }
  Installer();
  return true;
}

int Station::Lier(const std::string& hote, int port) {
  const size_t fils = options_.Fils;
  serveur_.new_task_queue = [fils] { return new httplib::ThreadPool(fils); };
  // The library's default also sets SO_REUSEPORT, which lets a second
  // station share a port that is already taken: only SO_REUSEADDR here.
  serveur_.set_socket_options([](socket_t sock) {
    int oui = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
  });
  serveur_.set_keep_alive_timeout(2);
  // A paused podcast or a full player buffer stops the reading for a while:
  // the answer waits for it as a web server would (the default is 5 s).
  serveur_.set_write_timeout(120, 0);
  serveur_.set_payload_max_length(8 << 20);
  if (port == 0)
    port_ = serveur_.bind_to_any_port(hote);
  else
    port_ = serveur_.bind_to_port(hote, port) ? port : -1;
  return port_;
}

bool Station::Servir() { return serveur_.listen_after_bind(); }

void Station::Arreter() {
  arret_.Demander();
  serveur_.stop();
}

Station::Gestionnaire Station::Route(Gestionnaire f, bool avecPannes, bool journaliser) {
  return [this, f = std::move(f), avecPannes, journaliser](const httplib::Request& req, httplib::Response& res) {
    if (journaliser) journal_.Ecrire(req);
    scenario_.Surveiller();
    std::optional<json> panne;
    if (avecPannes) panne = scenario_.PrendrePanne(req.path);
    if (panne && PanneAvant(*panne, req, res, arret_)) return;
    f(req, res);
    if (panne) PanneApres(*panne, res);
  };
}

Station::GestionnaireFormulaire Station::RouteFormulaire(Gestionnaire f) {
  return [this, route = Route(std::move(f), true, false)](const httplib::Request& req, httplib::Response& res,
                                                          const httplib::ContentReader& lecteur) {
    // The parts read one by one, in their order; a body that is not
    // multipart is kept whole (bounded by the payload limit).
    httplib::Request copie = req;
    std::vector<std::string> ordre;
    bool lu = true;
    if (req.is_multipart_form_data()) {
      httplib::MultipartFormData* partie = nullptr;
      lu = lecteur(
          [&](const httplib::MultipartFormData& entete) {
            ordre.push_back(entete.name);
            partie = &copie.files.emplace(entete.name, entete)->second;
            return true;
          },
          [&](const char* octets, std::size_t n) {
            if (partie) partie->content.append(octets, n);
            return true;
          });
    } else {
      lu = lecteur([&copie](const char* octets, std::size_t n) {
        copie.body.append(octets, n);
        return true;
      });
    }
    if (!lu) {
      // A damaged multipart body (or none of its boundary) is refused.
      journal_.Ecrire(copie, ordre);
      res.status = 400;
      return;
    }
    if (copie.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      httplib::detail::parse_query_text(copie.body, copie.params);
    journal_.Ecrire(copie, ordre);
    route(copie, res);
  };
}

std::shared_ptr<const std::string> Station::FichierPodcast(const std::string& nom) {
  std::lock_guard verrou(mutexPodcasts_);
  if (auto it = podcasts_.find(nom); it != podcasts_.end()) return it->second;
  std::string octets;
  if (!LireFichier(options_.DossierMedias + "/" + nom, octets)) return nullptr;
  auto fichier = std::make_shared<const std::string>(std::move(octets));
  podcasts_[nom] = fichier;
  return fichier;
}

void Station::Installer() {
  auto& s = serveur_;
  s.set_logger([this](const httplib::Request& req, const httplib::Response&) { journal_.EcrireSiAbsente(req); });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("Erreur interne de la station\n", "text/plain");
  });

  s.Get("/~antenne/ips.php", Route([this](const auto&, auto& res) {
          res.set_content(ReponseAnnuaire(*scenario_.Actuel(), port_), kTypeTexte);
        }));
  s.Get("/~antenne/checkip.php", Route([this](const auto& req, auto& res) {
          const auto actuel = scenario_.Actuel();
          const json surcharge = actuel->value("presence", json());
          res.set_content(DocumentStation(*actuel, !req.has_param("small"), port_, surcharge), kTypeTexte);
        }));
  s.Get("/~antenne/version.txt", Route([this](const auto&, auto& res) {
          res.set_content(VersWindows1252(Texte(*scenario_.Actuel(), "version", "1.0.0.0")), "text/plain");
        }));
  s.Post("/~antenne/dedicaces.php", RouteFormulaire([this](const auto& req, auto& res) {
           const int code = guichet_.Dedicace(*scenario_.Actuel(), Champ(req, "pseudo"), Champ(req, "passemail"),
                                              Champ(req, "dedicace"), Horloge::now());
           res.set_content(std::to_string(code), kTypeTexte);
         }));
  s.Post("/~antenne/newsletter.php", RouteFormulaire([this](const auto& req, auto& res) {
           res.set_content(std::to_string(guichet_.Newsletter(*scenario_.Actuel(), Champ(req, "email"))), kTypeTexte);
         }));
  s.Get("/~antenne/redirection.php", Route([](const auto& req, auto& res) {
          static const std::map<std::string, std::pair<std::string, std::string>> pages = {
              {"chat", {"Le chat de la radio", "Viens discuter avec les animateurs et les auditeurs."}},
              {"help", {"Aide", "Les réponses aux questions fréquentes sur le Player."}},
              {"groupe", {"Le groupe des auditeurs", "Rejoins le groupe des auditeurs de Radio Ampliphonie."}}};
          const auto it = pages.find(req.get_param_value("id"));
          if (it == pages.end()) {
            res.status = 404;
            res.set_content(Page("Page introuvable", "Cette page n'existe pas."), kTypeHtml);
            return;
          }
          res.set_content(Page(it->second.first, it->second.second), kTypeHtml);
        }));
  s.Get("/~antenne/download.php", Route([this](const auto& req, auto& res) {
          if (req.get_param_value("id") != "1") {
            res.status = 404;
            res.set_content(Page("Page introuvable", "Ce téléchargement n'existe pas."), kTypeHtml);
            return;
          }
          const std::string version = Texte(*scenario_.Actuel(), "version", "1.0.0.0");
          res.set_content(
              Page("Télécharger Ampliphonie le Player", "La version " + version + " du Player est disponible."),
              kTypeHtml);
        }));
  s.Get("/", Route([](const auto&, auto& res) {
          res.set_content(Page("Radio Ampliphonie", "Le site de la station (démonstration)."), kTypeHtml);
        }));
  s.Get(R"(/+(podcasts/[A-Za-z0-9_-]+\.html|auteur/?))", Route([](const auto& req, auto& res) {
          res.set_content(Page("Radio Ampliphonie", "Page " + req.matches[1].str() + "."), kTypeHtml);
        }));

  const auto direct = [this](std::string nom, const TramesMp3* audio, bool coupure) {
    return Route([this, nom, audio, coupure](const auto& req, auto& res) {
      ParametresDirect p{nom, audio, 0};
      if (coupure) p.Coupure = std::max(0.1, Reel(*scenario_.Actuel(), "coupure", 5));
      ServirDirect(req, res, p, scenario_, arret_);
    });
  };
  s.Get("/live", direct("Radio Ampliphonie", &direct_, false));
  s.Get("/live-autre", direct("Radio Autres Ondes", &direct_, false));
  s.Get("/live-silence", direct("Radio Ampliphonie", &silence_, false));
  s.Get("/live-coupure", direct("Radio Ampliphonie", &direct_, true));

  // Podcasts: byte ranges under /podcasts/, whole files only under
  // /podcasts-sans-plages/ (the player must then decode up to a position).
  s.Get(R"(/+(podcasts|podcasts-sans-plages)/([A-Za-z0-9_-]+\.mp3))", Route([this](const auto& req, auto& res) {
          const auto fichier = FichierPodcast(req.matches[2].str());
          if (!fichier) {
            res.status = 404;
            res.set_content("Podcast introuvable\n", "text/plain");
            return;
          }
          if (req.matches[1].str() == "podcasts") {
            res.set_header("Accept-Ranges", "bytes");
            // A range that starts past the end (or a suffix of nothing) is
            // refused here: the library checks ranges only for a body it holds.
            const auto taille = static_cast<ssize_t>(fichier->size());
            for (const auto& [premier, dernier] : req.ranges) {
              if ((premier >= 0 && premier >= taille) || (premier < 0 && dernier <= 0)) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(taille));
                return;
              }
            }
          } else {
            // The request object is the server's own, not const; dropping the
            // parsed ranges makes it answer 200 with the whole file.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.set_header("Accept-Ranges", "none");
          }
          // Served from the file kept in memory, a slice at a time, instead
          // of copying it into the reply: an hour-long podcast is 57 MB, and
          // every jump asks for a new range of it.
          res.set_content_provider(fichier->size(), "audio/mpeg",
                                   [fichier](size_t offset, size_t longueur, httplib::DataSink& sink) {
                                     constexpr size_t kTranche = 64 * 1024;
                                     return sink.write(fichier->data() + offset, std::min(longueur, kTranche));
                                   });
        }));

  // Control endpoint: GET the scenario, POST a merge patch, PUT a whole one.
  const auto refuse = [this](const httplib::Request& req, httplib::Response& res, bool ecriture) {
    std::string raison;
    const int statut = RefusControle(req, port_, ecriture, raison);
    if (statut == 0) return false;
    res.status = statut;
    res.set_content(json{{"erreur", raison}}.dump() + "\n", "application/json");
    return true;
  };
  s.Get("/controle", Route(
                         [this, refuse](const auto& req, auto& res) {
                           if (refuse(req, res, false)) return;
                           res.set_content(scenario_.Actuel()->dump(2) + "\n", "application/json");
                         },
                         false));
  const auto controle = [this, refuse](bool remplacer) {
    return Route(
        [this, remplacer, refuse](const auto& req, auto& res) {
          if (refuse(req, res, true)) return;
          json patch = json::parse(req.body, nullptr, false);
          if (patch.is_discarded() || !patch.is_object()) {
            res.status = 400;
            res.set_content("{\"erreur\": \"objet JSON attendu\"}\n", "application/json");
            return;
          }
          if (remplacer)
            scenario_.Remplacer(std::move(patch));
          else
            scenario_.Modifier(patch);
          res.set_content(scenario_.Actuel()->dump(2) + "\n", "application/json");
        },
        false);
  };
  s.Post("/controle", controle(false));
  s.Put("/controle", controle(true));
}

}  // namespace station
