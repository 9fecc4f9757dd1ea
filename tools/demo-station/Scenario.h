#pragma once
#include <nlohmann/json.hpp>

#include <sys/types.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The scenario that drives the station: a JSON file, re-read when it changes
// (another inode, size or modification time), and changed while the station
// runs through the control endpoint (JSON merge patches). A file that does
// not parse leaves the scenario as it was. Thread-safe.
namespace station {

using Horloge = std::chrono::steady_clock;

class Scenario {
 public:
  // An empty path means no file: the scenario starts empty.
  explicit Scenario(std::string chemin);

  // Reads the file; false (with the reason) when it cannot be read or parsed.
  bool Charger(std::string& erreur);
  // Re-reads the file when it changed since the last reading.
  void Surveiller();

  std::shared_ptr<const nlohmann::json> Actuel() const;
  // RFC 7396 merge patch; a patch that is not an object replaces nothing.
  void Modifier(const nlohmann::json& patch);
  void Remplacer(nlohmann::json scenario);

  // The fault set for this path, if any. A fault with a count "fois" is used
  // up: the count goes down by one and the fault goes away at zero.
  std::optional<nlohmann::json> PrendrePanne(const std::string& chemin);

  // The title on air: "titres" in turn, "duree_titre" seconds each (default
  // 20), counted from the last change of either.
  std::string TitreCourant(Horloge::time_point maintenant) const;

 private:
  void Installer(nlohmann::json scenario);  // mutex held

  const std::string chemin_;
  mutable std::mutex mutex_;
  std::shared_ptr<const nlohmann::json> actuel_;  // guarded by mutex_
  Horloge::time_point epoqueTitres_;              // guarded by mutex_
  struct Empreinte {
    ino_t inode = 0;
    off_t taille = -1;
    long long mtime = -1;
    bool operator==(const Empreinte&) const = default;
  } empreinte_;  // guarded by mutex_
};

}  // namespace station
