#pragma once
#include <QString>
#include <cstdint>

// A program version as the station's version file gives it: one to four
// non-negative decimal numbers separated by single full stops. Pure
// functions, safe on any thread.
struct TVersion {
  QString Texte;  // as received, or as built from the program's own version
  std::int32_t Majeur = 0;
  std::int32_t Mineur = 0;
  std::int32_t Revision = 0;
  std::int32_t Compilation = 0;
};

// Fills the four numbers of `version` from its Texte (missing trailing
// numbers count as 0). False when the text is not one to four non-negative
// decimal numbers separated by single full stops and nothing else: an empty
// text, a line break, an empty number, a fifth number, a letter, a number too
// large for 32 bits.
bool LireVersion(TVersion& version);

// True when `version` is newer than `courante`: compared on the first three
// numbers; the fourth (the build number) is never compared.
bool EstPlusRecente(const TVersion& version, const TVersion& courante);

// The running program's four-part version (its compiled-in version block).
// Throws ErreurSysteme (Outils.h) when the program carries none.
TVersion VersionCourante();
