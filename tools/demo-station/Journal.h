#pragma once
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

// The request log: one JSON object per line and per request, written when
// the request arrives (before the answer), flushed at once:
//   {"time": "2026-01-31T12:00:00.123Z", "ms": <Unix ms>, "method", "path",
//    "target", "query": raw query text, "params": {name: value},
//    "headers": {name: value}, "form": {field: value},
//    "form_types": {field: content type of its part}, "body_size": n,
//    "form_order": [fields in the order of the body's parts] (form posts)}
// Texts are decoded from Windows-1252, the station's encoding on the wire.
// The log holds form fields (nicknames, mail addresses, passwords): the
// file is readable and writable by its owner only (0600), an existing one
// included.
namespace station {

class Journal {
 public:
  // An empty path: nothing is written.
  explicit Journal(const std::string& chemin);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // False when a path was given and the file cannot be opened.
  bool Ouvert() const { return chemin_.empty() || fd_ >= 0; }
  // `ordreChamps`: the form's fields in the order of the body's parts.
  void Ecrire(const httplib::Request& requete, const std::vector<std::string>& ordreChamps = {});
  // For the server's own logger: writes the request unless this thread
  // already wrote it (requests refused before reaching a handler, like a
  // malformed multipart body, are logged here).
  void EcrireSiAbsente(const httplib::Request& requete);

 private:
  const std::string chemin_;
  std::mutex mutex_;
  int fd_ = -1;  // appends; writes guarded by mutex_
};

}  // namespace station
