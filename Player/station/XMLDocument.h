#pragma once
#include "XMLTag.h"

#include <QString>

#include <functional>
#include <memory>

// The tree read by TXMLParser: the root element, the comments found, and a
// change flag. Owned by its parser; used on one thread.
class TXMLDocument {
 public:
  using TEvenementChange = std::function<void(TXMLDocument*, TXMLTag*)>;

  TXMLDocument() = default;
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  TComments Commentaires;
  TEvenementChange OnChange;
  bool Modifie = false;
  std::unique_ptr<TXMLTag> Racine;

  // parent->AjouterEnfant, with the child's changes reported to the document.
  TXMLTag* AjouterBalise(TXMLTag* parent, const QString& nom, const QString& texte);
  TComment* AjouterCommentaire(const QString& texte);
  TComment* Commentaire(int i) const;
  int NombreCommentaires() const { return static_cast<int>(Commentaires.size()); }
  // Frees the tree and the comments.
  void Vider();
  // Depth-first search below `depuis` (never `depuis` itself). "nom(n)" asks
  // for the n-th direct child of that name; a child bearing the name is not
  // searched inside.
  TXMLTag* ChercherBalise(const QString& nom, TXMLTag* depuis, bool recursif) const;

 private:
  friend class TXMLParser;
  TXMLTag* AjouterBaliseRang(TXMLTag* parent, const QString& nom, const QString& texte, int rang);
  void Accrocher(TXMLTag* balise);
};
