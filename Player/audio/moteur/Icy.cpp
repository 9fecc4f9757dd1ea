#include "Icy.h"

namespace {

// Tab is kept; other bytes below space, and DEL, are not text.
bool EstControle(char c) {
  const auto octet = static_cast<unsigned char>(c);
  return (octet < 0x20 && octet != '\t') || octet == 0x7F;
}

}  // namespace

std::string ListeEnTetesIcy(std::string_view brut) {
  std::string liste;
  std::string ligne;
  std::size_t debut = 0;
  while (debut < brut.size()) {
    std::size_t fin = brut.find('\n', debut);
    if (fin == std::string_view::npos) fin = brut.size();
    ligne.clear();
    for (char c : brut.substr(debut, fin - debut))
      if (!EstControle(c)) ligne.push_back(c);
    // The line, its zero and the final zero must fit.
    if (!ligne.empty() && liste.size() + ligne.size() + 2 <= kTailleTagIcyMax) {
      liste += ligne;
      liste.push_back('\0');
    }
    debut = fin + 1;
  }
  if (!liste.empty()) liste.push_back('\0');
  return liste;
}

std::string PaquetMetaIcy(std::string_view brut) {
  brut = brut.substr(0, brut.find('\0'));
  std::string paquet;
  for (char c : brut.substr(0, kTaillePaquetMetaMax))
    if (!EstControle(c)) paquet.push_back(c);
  return paquet;
}
