/*
 * Checks an address in a single pass, with no backtracking, by feeding it character by character
 * to a small state machine. Each character is first reduced to a byte by Octet, then Avancer moves
 * the state or refuses it, which ends the check at once. The state and the label count live in
 * AdresseMailValide and are passed by reference, so nothing survives between calls.
 */
#include "AdresseMail.h"

#include <string_view>

#include "Texte.h"

namespace {

enum class TEtat { Debut, Atome, Guillemets, Echappement, ApresGuillemets, PointLocal, DebutDomaine, Etiquette, Tiret };

// The Windows-1252 byte of a character, or -1 when it has none.
int Octet(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  if (c.isSurrogate()) return -1;
  const QByteArray octet = VersWindows1252(QString(c));
  // A real question mark has already returned above as ASCII, so a '?' here can only be the
  // converter's substitute.
  if (octet.size() != 1 || octet[0] == '?') return -1;
  return static_cast<unsigned char>(octet[0]);
}

// Codes 33 to 255 but the specials of an address and DEL.
bool EstAtome(int o) {
  static constexpr std::string_view kSpeciaux = "\"(),./:;<>@[\\]\x7f";
  return o >= 33 && o <= 255 && kSpeciaux.find(static_cast<char>(o)) == std::string_view::npos;
}

bool EstLettre(int o) { return (o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z'); }
bool EstLettreOuChiffre(int o) { return EstLettre(o) || (o >= '0' && o <= '9'); }

// The next state, or false when the character stops the scan.
bool Avancer(TEtat& etat, int o, int& etiquettes) {
  switch (etat) {
    case TEtat::Debut:
    case TEtat::PointLocal:  // a word of the local part starts again
      if (EstAtome(o))
        etat = TEtat::Atome;
      else if (o == '"')
        etat = TEtat::Guillemets;
      else
        return false;
      return true;
    case TEtat::Atome:
      // The at sign and the dot are tested first because EstAtome refuses both.
      if (o == '@')
        etat = TEtat::DebutDomaine;
      else if (o == '.')
        etat = TEtat::PointLocal;
      else if (!EstAtome(o))
        return false;
      return true;
    case TEtat::Guillemets:
      if (o == '\\')
        etat = TEtat::Echappement;
      else if (o == '"')
        etat = TEtat::ApresGuillemets;
      else if (o == '\r')
        return false;
      return true;
    case TEtat::Echappement:
      etat = TEtat::Guillemets;
      return true;
    case TEtat::ApresGuillemets:
      if (o == '@')
        etat = TEtat::DebutDomaine;
      else if (o == '.')
        etat = TEtat::PointLocal;
      else
        return false;
      return true;
    case TEtat::DebutDomaine:
      if (!EstLettre(o)) return false;
      etat = TEtat::Etiquette;
      return true;
    case TEtat::Etiquette:
      if (o == '.') {
        etat = TEtat::DebutDomaine;
        // Counted at the dot, before the next label is read: "a@b." reaches 2 but ends in
        // DebutDomaine, so it is still refused.
        ++etiquettes;
      } else if (o == '-') {
        etat = TEtat::Tiret;
      } else if (!EstLettreOuChiffre(o)) {
        return false;
      }
      return true;
    // Repeated hyphens stay here; a dot or the end of the text is refused, as in "a@b-.fr".
    case TEtat::Tiret:
      if (EstLettreOuChiffre(o))
        etat = TEtat::Etiquette;
      else if (o != '-')
        return false;
      return true;
  }
  return false;
}

}  // namespace

bool AdresseMailValide(const QString& s) {
  TEtat etat = TEtat::Debut;
  int etiquettes = 1;
  for (const QChar c : s) {
    const int o = Octet(c);
    if (o < 0 || !Avancer(etat, o, etiquettes)) return false;
  }
  // An empty text is still in Debut and fails; "a@b" ends in Etiquette with a count of 1 and fails
  // too.
  return etat == TEtat::Etiquette && etiquettes >= 2;
}
