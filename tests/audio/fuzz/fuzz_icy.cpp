// libFuzzer target: the ICY headers' tag and the metadata packet from any bytes.
#include "Icy.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool SansControle(std::string_view texte) {
  for (char c : texte) {
    const auto octet = static_cast<unsigned char>(c);
    if ((octet < 0x20 && octet != '\t') || octet == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view brut(reinterpret_cast<const char*>(donnees), taille);

  // The tag: bounded, "line\0...line\0\0" with neither empty nor control-laden
  // lines, and the same again when read back as header lines.
  const std::string liste = ListeEnTetesIcy(brut);
  if (liste.size() > kTailleTagIcyMax) std::abort();
  if (!liste.empty()) {
    if (liste.size() < 3 || liste[liste.size() - 1] != '\0' || liste[liste.size() - 2] != '\0') std::abort();
    std::string lignes;
    for (std::size_t debut = 0; debut < liste.size() - 1;) {
      const std::size_t fin = liste.find('\0', debut);
      const std::string_view ligne(liste.data() + debut, fin - debut);
      if (ligne.empty() || !SansControle(ligne)) std::abort();
      lignes.append(ligne).push_back('\n');
      debut = fin + 1;
    }
    if (ListeEnTetesIcy(lignes) != liste) std::abort();
  }

  // The packet: bounded, clean, taken from before the first zero, stable.
  const std::string paquet = PaquetMetaIcy(brut);
  if (paquet.size() > kTaillePaquetMetaMax || !SansControle(paquet)) std::abort();
  if (paquet.size() > brut.substr(0, brut.find('\0')).size()) std::abort();
  if (PaquetMetaIcy(paquet) != paquet) std::abort();
  return 0;
}
