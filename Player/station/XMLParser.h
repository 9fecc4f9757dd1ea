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
// square of the text. The reader counts the memory the tree takes as it
// builds it, in bytes (the characters of names, attribute texts, element
// texts and comments it copies, and what an element, an open level and an
// attribute really cost), and stops once it reaches 48 bytes per character
// of the text plus 4 MiB, or TravailMax when that is lower; it also stops at
// kNombreMaxBalises elements and comments (LimiteAtteinte). So the tree
// stays within its budget whatever the text's shape. Callers bound the text
// and pass TravailMax; the station document reader does both, on a worker
// thread (LireDocument).
class TXMLParser {
 public:
  // Takes ownership of the document.
  explicit TXMLParser(std::unique_ptr<TXMLDocument> document = std::make_unique<TXMLDocument>());

  std::unique_ptr<TXMLDocument> Document;
  // The last Analyser stopped at the work cap.
  bool LimiteAtteinte = false;
  // Most elements and comments one Analyser makes (a list of thousands of
  // podcasts has tens of thousands).
  static constexpr int kNombreMaxBalises = 100000;
  // Cap on the memory of one Analyser's tree, in bytes; negative: only the
  // cap that follows from the text's length.
  qsizetype TravailMax = -1;
  // Memory the last Analyser's tree took, in the same bytes.
  qsizetype TravailFait = 0;

  void Analyser(const QString& texte);
  // Reads name="value" pairs of an attribute text into the element.
  void LireAttributs(TXMLTag* balise, const QString& texte);
  void LireAttributs(TXMLTag* balise, QStringView texte);

 private:
  qsizetype budget_ = -1;  // bytes still allowed; negative = no cap
  int balises_ = 0;        // elements and comments made
  bool Consommer(qsizetype n);
};
