#pragma once
#include "XMLDocument.h"

#include <QString>
#include <QStringView>

#include <memory>

// The small XML reader of the podcast list. A position-based scanner, not a
// conforming parser: it finds tags by their "<" and ">", keeps element text
// raw, does not match closing tags to opening ones, and never fails: a
// malformed text gives whatever tree the scan builds. Every tag is looked up
// from where the previous one was, so the cost grows with the text.
//
// Overlapping tags ("<a <b <c ...>") can make the tree itself grow with the
// square of the text. The reader counts its work (the characters of names,
// attribute texts, element texts and comments it copies, plus a little per
// element and attribute) and stops once it reaches 16 times the text plus
// one mebi-character, or TravailMax when that is lower (LimiteAtteinte). So
// the tree built stays within a fixed multiple of the text, and the time is
// the scan of the text plus that work. The budget alone does not make the
// reader safe on any text: a 16 MiB text may still cost about a gibibyte and
// seconds. Callers bound the text and pass TravailMax; the station document
// reader does both, on a worker thread (LireDocument).
class TXMLParser {
 public:
  // Takes ownership of the document.
  explicit TXMLParser(std::unique_ptr<TXMLDocument> document = std::make_unique<TXMLDocument>());

  std::unique_ptr<TXMLDocument> Document;
  // The last Analyser stopped at the work cap.
  bool LimiteAtteinte = false;
  // Cap on the work of one Analyser, in characters; negative: only the cap
  // that follows from the text's length.
  qsizetype TravailMax = -1;
  // Work done by the last Analyser, in the same characters.
  qsizetype TravailFait = 0;

  void Analyser(const QString& texte);
  // Reads name="value" pairs of an attribute text into the element.
  void LireAttributs(TXMLTag* balise, const QString& texte);
  void LireAttributs(TXMLTag* balise, QStringView texte);

 private:
  qsizetype budget_ = -1;  // characters still allowed; negative = no cap
  bool Consommer(qsizetype n);
};
