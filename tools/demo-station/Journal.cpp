/*
 * Appends one JSON line per request to a log file. Ecrire marks the current thread as having
 * logged its request; EcrireSiAbsente, called afterwards on the same thread, writes only when that
 * mark is missing, then clears it for the next request. The line is built without the mutex, which
 * is held just for the write. Without an open file the mark is still set, but nothing is written.
 */
#include "Journal.h"

#include "Texte1252.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace station {
namespace {

thread_local bool t_dejaEcrite = false;

std::string Heure(long long ms) {
  const std::time_t s = ms / 1000;
  std::tm tm{};
  gmtime_r(&s, &tm);
  char texte[40];
  std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%S", &tm);
  char complet[48];
  // The remainder is padded to three digits: 1007 ms gives 1970-01-01T00:00:01.007Z.
  std::snprintf(complet, sizeof complet, "%s.%03lldZ", texte, ms % 1000);
  return complet;
}

}  // namespace

Journal::Journal(const std::string& chemin) : chemin_(chemin) {
  if (chemin.empty()) return;
  // O_NOFOLLOW makes the call fail when the last part of the path is a symbolic link. The mode
  // given here applies only when the file is created.
  fd_ = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A log left by an earlier run may have been made with wider rights.
  if (fd_ >= 0 && ::fchmod(fd_, 0600) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

void Journal::Ecrire(const httplib::Request& req, const std::vector<std::string>& ordreChamps) {
  t_dejaEcrite = true;
  if (fd_ < 0) return;
  using nlohmann::json;
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  json ligne;
  ligne["time"] = Heure(ms);
  ligne["ms"] = ms;
  ligne["method"] = DepuisWindows1252(req.method);
  ligne["path"] = DepuisWindows1252(req.path);
  ligne["target"] = DepuisWindows1252(req.target);
  const auto q = req.target.find('?');
  ligne["query"] = q == std::string::npos ? std::string() : DepuisWindows1252(req.target.substr(q + 1));
  ligne["params"] = json::object();
  // The JSON object holds one value per name, so a repeated parameter keeps its last one.
  for (const auto& [nom, valeur] : req.params) ligne["params"][DepuisWindows1252(nom)] = DepuisWindows1252(valeur);
  ligne["headers"] = json::object();
  for (const auto& [nom, valeur] : req.headers)
    if (nom != "REMOTE_ADDR" && nom != "REMOTE_PORT" && nom != "LOCAL_ADDR" && nom != "LOCAL_PORT")
      ligne["headers"][DepuisWindows1252(nom)] = DepuisWindows1252(valeur);
  ligne["form"] = json::object();
  ligne["form_types"] = json::object();
  for (const auto& [nom, champ] : req.files) {
    ligne["form"][DepuisWindows1252(nom)] = DepuisWindows1252(champ.content);
    ligne["form_types"][DepuisWindows1252(nom)] = DepuisWindows1252(champ.content_type);
  }
  if (!ordreChamps.empty()) {
    ligne["form_order"] = json::array();
    for (const std::string& nom : ordreChamps) ligne["form_order"].push_back(DepuisWindows1252(nom));
  }
  ligne["body_size"] = req.body.size();
  // Without indentation, dump puts the object on one line and escapes line breaks inside texts,
  // which keeps one record per line.
  const std::string texte = ligne.dump() + "\n";
  std::lock_guard verrou(mutex_);
  for (std::size_t fait = 0; fait < texte.size();) {
    // A write may take only part of the line: if 300 of 500 bytes went out, the next turn sends
    // the other 200. The lock stays held meanwhile, so that lines from other threads do not mix
    // in.
    const ssize_t n = ::write(fd_, texte.data() + fait, texte.size() - fait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk: the line is dropped, the station goes on
    fait += static_cast<std::size_t>(n);
  }
}

void Journal::EcrireSiAbsente(const httplib::Request& req) {
  if (!t_dejaEcrite) Ecrire(req);
  // Must follow the call above, since Ecrire sets the mark; left standing, it would suppress this
  // thread's next unlogged request.
  t_dejaEcrite = false;
}

}  // namespace station
