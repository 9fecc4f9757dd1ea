#pragma once
#include <httplib.h>

#include <fstream>
#include <mutex>
#include <string>

// The request log: one JSON object per line and per request, written when
// the request arrives (before the answer), flushed at once:
//   {"time": "2026-01-31T12:00:00.123Z", "ms": <Unix ms>, "method", "path",
//    "target", "query": raw query text, "params": {name: value},
//    "headers": {name: value}, "form": {field: value},
//    "form_types": {field: content type of its part}, "body_size": n}
// Texts are decoded from Windows-1252, the station's encoding on the wire.
namespace station {

class Journal {
 public:
  // An empty path: nothing is written.
  explicit Journal(const std::string& chemin);
  // False when a path was given and the file cannot be opened.
  bool Ouvert() const { return chemin_.empty() || fichier_.is_open(); }
  void Ecrire(const httplib::Request& requete);
  // For the server's own logger: writes the request unless this thread
  // already wrote it (requests refused before reaching a handler, like a
  // malformed multipart body, are logged here).
  void EcrireSiAbsente(const httplib::Request& requete);

 private:
  const std::string chemin_;
  std::mutex mutex_;
  std::ofstream fichier_;  // guarded by mutex_
};

}  // namespace station
