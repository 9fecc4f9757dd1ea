/*
 * Extracts artist and title from an Ogg comment block and formats them as an ICY metadata packet.
 * TitreDesCommentaires walks the length-prefixed entries by shrinking a view, checks each length
 * against what remains, and passes the matching values through Nettoyer. PaquetTitreOgg joins the
 * values as they are, so it relies on that cleaning having been done.
 */
#include "TitreOgg.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// Reads a little-endian word and advances the view past it: bytes 05 01 00 00 give 261. With fewer
// than 4 bytes left, nothing changes.
bool LireMot32(std::string_view& corps, std::uint32_t& valeur) {
  if (corps.size() < 4) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(corps.data());
  valeur = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  corps.remove_prefix(4);
  return true;
}

// Whether `commentaire` is "NAME=..." for this (upper-case) name, any case.
bool EstChamp(std::string_view commentaire, std::string_view nom) {
  // The size test comes first, so that the index of the equals sign is within the view.
  if (commentaire.size() <= nom.size() || commentaire[nom.size()] != '=') return false;
  for (std::size_t i = 0; i < nom.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(commentaire[i])) != nom[i]) return false;
  return true;
}

// Bytes from 0x80 up pass, which keeps UTF-8 sequences whole.
bool EstControle(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The value without control characters, "';" broken, at most
// kTailleChampTitreMax bytes, cut before a character that would not fit.
std::string Nettoyer(std::string_view valeur) {
  std::string propre;
  propre.reserve(std::min(valeur.size(), kTailleChampTitreMax) + 4);
  // The loop may go past the limit by up to 3 bytes; that excess is what tells the code below that
  // the value needs cutting.
  for (std::size_t i = 0; i < valeur.size() && propre.size() <= kTailleChampTitreMax; ++i) {
    const auto c = static_cast<unsigned char>(valeur[i]);
    if (EstControle(c)) continue;
    if (c == '\'' && i + 1 < valeur.size() && valeur[i + 1] == ';')
      propre += "\xE2\x80\x99";  // U+2019
    else
      propre.push_back(char(c));
  }
  if (propre.size() > kTailleChampTitreMax) {
    // propre[fin] is the first byte to drop. If a two-byte character occupies bytes 1023 and 1024,
    // byte 1024 is a continuation, so fin moves back to 1023 and the whole character goes.
    std::size_t fin = kTailleChampTitreMax;
    while (fin > 0 && (static_cast<unsigned char>(propre[fin]) & 0xC0) == 0x80) --fin;
    propre.resize(fin);
  }
  return propre;
}

}  // namespace

TTitreOgg TitreDesCommentaires(std::string_view corps) {
  TTitreOgg titre;
  std::uint32_t longueur = 0;
  if (!LireMot32(corps, longueur) || longueur > corps.size()) return titre;
  corps.remove_prefix(longueur);  // the vendor
  std::uint32_t nombre = 0;
  if (!LireMot32(corps, nombre)) return titre;
  bool artiste = false, nomme = false;
  // A huge count is harmless: each pass consumes at least 4 bytes or leaves the loop.
  for (std::uint32_t i = 0; i < nombre && !(artiste && nomme); ++i) {
    if (!LireMot32(corps, longueur) || longueur > corps.size()) break;
    const std::string_view commentaire = corps.substr(0, longueur);
    corps.remove_prefix(longueur);
    if (!artiste && EstChamp(commentaire, "ARTIST")) {
      // Skips "ARTIST=". The flag, not the text, marks the field as found, so a first value that
      // cleans to nothing still wins.
      titre.Artiste = Nettoyer(commentaire.substr(7));
      artiste = true;
    } else if (!nomme && EstChamp(commentaire, "TITLE")) {
      titre.Titre = Nettoyer(commentaire.substr(6));
      nomme = true;
    }
  }
  return titre;
}

std::string PaquetTitreOgg(const TTitreOgg& titre) {
  std::string paquet = "StreamTitle='";
  if (!titre.Artiste.empty()) paquet += titre.Artiste + " - ";
  paquet += titre.Titre;
  paquet += "';";
  return paquet;
}
