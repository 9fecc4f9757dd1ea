#pragma once
#include <QString>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on a free loopback port for the audio tests: files with
// or without range support, a live stream with ICY metadata paced at its bit
// rate, a web page, an address that never answers, and streams that drop.
// Every connection runs on a thread of its own; the destructor closes them all.
class ServeurEssai {
 public:
  enum class Genre {
    Fichier,  // the body once, with Content-Length (and ranges when `plages`); at once, or
              // `rafale` bytes then `debit` bytes a second; `coupure` and `retenue` count from
              // the start of each response
    Direct,   // the body looped forever, paced at `octetsParSeconde` after `rafale` bytes
    Muet,     // reads the request and never answers (until `liberer`: then it closes)
  };

  struct Route {
    Genre genre = Genre::Fichier;
    std::string corps;
    std::string type = "audio/mpeg";
    bool plages = false;
    std::string nomIcy;       // "icy-name" header when not empty
    std::size_t metaint = 0;  // metadata interval for listeners that ask for it
    double octetsParSeconde = 16000;
    std::size_t rafale = 0;
    std::size_t coupure = 0;         // the connection drops after this many body bytes; 0 = never
    std::size_t retenue = 0;         // after this many body bytes (and the metadata block due there), a
                                     // route sends nothing more and keeps the connection; 0 = never
    double debit = 0;                // a file's pace after `rafale`, bytes a second; 0 = at once
    std::size_t titresEnRafale = 0;  // the first this many metadata blocks of a live route each bring a
                                     // new title ("Rafale - <n>"), the later ones the route's title
  };

  ServeurEssai();
  ~ServeurEssai();
  ServeurEssai(const ServeurEssai&) = delete;
  ServeurEssai& operator=(const ServeurEssai&) = delete;

  void ajouter(const std::string& chemin, Route route);
  // The title a live route announces from now on.
  void definirTitre(const std::string& chemin, const std::string& titre);
  std::string adresse(const std::string& chemin) const;
  int port() const { return port_; }
  // Requests received on a path so far.
  int requetes(const std::string& chemin) const;
  // The silent connections on this path, now and later, close at once.
  void liberer(const std::string& chemin);
  // Live routes on this path that hold back (`retenue`) send again, now and later.
  void reprendre(const std::string& chemin);
  // Connections on a path still being served (the client has not gone).
  int ouvertes(const std::string& chemin) const;

 private:
  void accepter();
  void servir(int client);
  bool envoyer(int client, const char* donnees, std::size_t taille);

  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> arreter_{false};
  std::thread accepteur_;
  mutable std::mutex mutex_;  // guards the members below
  std::map<std::string, Route> routes_;
  std::map<std::string, std::string> titres_;
  std::map<std::string, int> requetes_;
  std::map<std::string, int> ouvertes_;
  std::set<std::string> liberes_;
  std::set<std::string> repris_;
  std::vector<std::thread> connexions_;
};

// Octets of an MP3 file made by the ffmpeg command-line tool: a stereo sine
// of `frequence` Hz at `amplitude`, `secondes` long, 128 kbit/s, without
// ID3 or Xing headers, so that copies can be looped into a live stream.
// Empty when ffmpeg failed.
std::string Mp3Sinus(double frequence, double amplitude, double secondes, const std::string& dossier);
// The same, as a file in `dossier`; its path, or empty.
QString FichierMp3Sinus(double frequence, double amplitude, double secondes, const std::string& dossier);
