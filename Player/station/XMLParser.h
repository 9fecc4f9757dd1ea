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
// square of the text; the reader stops once the names, attribute texts and
// comments it has taken reach a few times the size of the text
// (LimiteAtteinte), so no input can exhaust memory or time.
class TXMLParser {
 public:
  // Takes ownership of the document.
  explicit TXMLParser(std::unique_ptr<TXMLDocument> document = std::make_unique<TXMLDocument>());

  std::unique_ptr<TXMLDocument> Document;
  // The last Analyser stopped at the work cap.
  bool LimiteAtteinte = false;

  void Analyser(const QString& texte);
  // Reads name="value" pairs of an attribute text into the element.
  void LireAttributs(TXMLTag* balise, const QString& texte);
  void LireAttributs(TXMLTag* balise, QStringView texte);

 private:
  qsizetype budget_ = -1;  // characters still allowed; negative = no cap
  bool Consommer(qsizetype n);
};
