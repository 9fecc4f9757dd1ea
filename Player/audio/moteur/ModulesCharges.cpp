#include "ModulesCharges.h"

#include <cstdlib>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

struct TChargement {
  TCreerFluxModule Creer = nullptr;
  std::string Raison;
};

std::string DossierDuProgramme() {
  char chemin[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", chemin, sizeof(chemin) - 1);
  if (n <= 0) return {};
  std::string texte(chemin, std::size_t(n));
  const auto barre = texte.rfind('/');
  return barre == std::string::npos ? std::string() : texte.substr(0, barre);
}

TChargement Charger() {
  std::vector<std::string> chemins;
  if (const char* impose = std::getenv("AMP_MODULE_FFMPEG")) {
    chemins.emplace_back(impose);
  } else {
    // Beside the program, then in the installed modules' folder relative to
    // it; the build tree's folder only for a program of the build tree, so
    // that an installed program never loads code from a build folder.
    if (const std::string dossier = DossierDuProgramme(); !dossier.empty()) {
      chemins.push_back(dossier + "/" + kNomModuleFFmpeg);
      chemins.push_back(dossier + "/" + AMP_DOSSIER_MODULES_INSTALLES + "/" + kNomModuleFFmpeg);
      const std::string arbre = AMP_ARBRE_CONSTRUCTION;
      if (dossier.compare(0, arbre.size(), arbre) == 0 &&
          (dossier.size() == arbre.size() || dossier[arbre.size()] == '/'))
        chemins.push_back(std::string(AMP_DOSSIER_MODULES_CONSTRUCTION) + "/" + kNomModuleFFmpeg);
    }
  }
  TChargement resultat;
  for (const std::string& chemin : chemins) {
    if (chemin.empty()) continue;
    void* bibliotheque = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!bibliotheque) {
      if (const char* erreur = dlerror(); erreur && resultat.Raison.empty()) resultat.Raison = erreur;
      continue;
    }
    resultat.Creer = reinterpret_cast<TCreerFluxModule>(dlsym(bibliotheque, kSymboleModuleFFmpeg));
    if (resultat.Creer) return resultat;
    resultat.Raison = chemin + ": no " + kSymboleModuleFFmpeg;
    dlclose(bibliotheque);
  }
  if (resultat.Raison.empty()) resultat.Raison = "no module named";
  return resultat;
}

}  // namespace

TCreerFluxModule ModuleFFmpeg(std::string& raison) {
  // Loaded once: a thread-safe static, never changed afterwards.
  static const TChargement chargement = Charger();
  raison = chargement.Raison;
  return chargement.Creer;
}
