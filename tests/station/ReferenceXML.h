#pragma once
#include "XMLDocument.h"

#include <QString>

// The XML reader written step by step the slow way: every tag found again by
// searching the N-th "<" from the start of the text, every attribute by
// searching quotes from the start. It is the yardstick the fast reader is
// compared with, on generated and fuzzed texts. Not for large inputs.
namespace reference {

// The k-th D1 (a failed search starts again from the beginning) and the
// first D2 after it; the text between goes to `resultat`, left as it was when
// either is missing. The 1-based position of that D1, or -1.
int Entre(const QString& s, const QString& d1, const QString& d2, int k, QString& resultat);

void LireAttributs(TXMLTag* balise, const QString& texte);
void Analyser(TXMLDocument& document, const QString& texte);
TXMLTag* ChercherBalise(const QString& nom, TXMLTag* depuis, bool recursif);

// Empty when both trees are the same, or the first difference found.
QString Difference(const TXMLDocument& a, const TXMLDocument& b);

}  // namespace reference
