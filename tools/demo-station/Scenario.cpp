/*
 * Keeps the current scenario as one immutable JSON object behind a shared pointer, and builds a
 * new object for every change. Actuel hands out the pointer under the mutex, so a caller's
 * snapshot stays whole while a later change is put in place. File loads, merge patches and
 * replacements all end in Installer, which restarts the title clock when needed; a used fault
 * swaps the pointer directly.
 */
#include "Scenario.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>

namespace station {

using nlohmann::json;

Scenario::Scenario(std::string chemin)
    : chemin_(std::move(chemin)),
      actuel_(std::make_shared<const json>(json::object())),
      epoqueTitres_(Horloge::now()) {}

bool Scenario::Charger(std::string& erreur) {
  if (chemin_.empty()) return true;
  struct stat st {};
  if (::stat(chemin_.c_str(), &st) != 0) {
    erreur = "cannot read " + chemin_;
    return false;
  }
  // Taken before the file is read: a write that lands during the reading leaves a different stamp
  // on disk, so the next Surveiller reads again.
  const Empreinte e{st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  std::ifstream f(chemin_, std::ios::binary);
  std::stringstream contenu;
  contenu << f.rdbuf();
  json scenario = json::parse(contenu.str(), nullptr, false);
  std::lock_guard verrou(mutex_);
  empreinte_ = e;  // a bad file is not read again until it changes
  if (!f || scenario.is_discarded() || !scenario.is_object()) {
    erreur = chemin_ + " is not a JSON object";
    return false;
  }
  Installer(std::move(scenario));
  return true;
}

void Scenario::Surveiller() {
  if (chemin_.empty()) return;
  struct stat st {};
  if (::stat(chemin_.c_str(), &st) != 0) return;
  const Empreinte e{st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  {
    // The lock ends with this block because Charger takes the same non-recursive mutex; holding it
    // across the call would deadlock.
    std::lock_guard verrou(mutex_);
    if (e == empreinte_) return;
  }
  std::string erreur;
  if (!Charger(erreur)) std::cerr << "ampliphonie-station: " << erreur << ", scenario kept\n";
}

std::shared_ptr<const json> Scenario::Actuel() const {
  std::lock_guard verrou(mutex_);
  return actuel_;
}

void Scenario::Modifier(const json& patch) {
  if (!patch.is_object()) return;
  std::lock_guard verrou(mutex_);
  json copie = *actuel_;
  copie.merge_patch(patch);
  Installer(std::move(copie));
}

void Scenario::Remplacer(json scenario) {
  if (!scenario.is_object()) return;
  std::lock_guard verrou(mutex_);
  Installer(std::move(scenario));
}

void Scenario::Installer(json scenario) {
  // Both objects are compared before the move below empties the new one. A missing key reads as
  // null, so adding "titres": null does not restart the clock.
  const auto& ancien = *actuel_;
  if (ancien.value("titres", json()) != scenario.value("titres", json()) ||
      ancien.value("duree_titre", json()) != scenario.value("duree_titre", json()))
    epoqueTitres_ = Horloge::now();
  actuel_ = std::make_shared<const json>(std::move(scenario));
}

std::optional<json> Scenario::PrendrePanne(const std::string& chemin) {
  std::lock_guard verrou(mutex_);
  const auto pannes = actuel_->find("pannes");
  if (pannes == actuel_->end() || !pannes->is_object()) return std::nullopt;
  const auto panne = pannes->find(chemin);
  if (panne == pannes->end() || !panne->is_object()) return std::nullopt;
  // Copied before the count is lowered: with "fois" at 2 the caller gets 2 and 1 is stored; the
  // next call gets 1 and erases the fault. A count already at 0 or less yields no fault, and one
  // without an integer count stays in force.
  json resultat = *panne;
  if (auto fois = panne->find("fois"); fois != panne->end() && fois->is_number_integer()) {
    const auto reste = fois->get<long long>() - 1;
    if (reste < 0) return std::nullopt;
    json copie = *actuel_;
    if (reste == 0)
      copie["pannes"].erase(chemin);
    else
      copie["pannes"][chemin]["fois"] = reste;
    actuel_ = std::make_shared<const json>(std::move(copie));
  }
  return resultat;
}

std::string Scenario::TitreCourant(Horloge::time_point maintenant) const {
  std::lock_guard verrou(mutex_);
  const auto titres = actuel_->find("titres");
  if (titres == actuel_->end() || !titres->is_array() || titres->empty()) return {};
  double duree = 20;
  if (auto d = actuel_->find("duree_titre"); d != actuel_->end() && d->is_number()) duree = d->get<double>();
  size_t indice = 0;
  if (duree >= 0.01) {  // 0 or less: the first title stays
    const double ecoule = std::chrono::duration<double>(maintenant - epoqueTitres_).count();
    // With 3 titles of 20 s, 50 s gives 2 full turns and the third title; 70 s gives 3, which
    // wraps to the first. The max covers a time taken just before the clock was restarted.
    const double tours = std::floor(std::max(0.0, ecoule) / duree);
    indice = static_cast<size_t>(std::fmod(tours, static_cast<double>(titres->size())));
  }
  const auto& titre = (*titres)[indice];
  return titre.is_string() ? titre.get<std::string>() : std::string();
}

}  // namespace station
