#pragma once
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// One element of the small XML reader: its attributes in document order, its
// child elements (owned), and the raw text between its tags. Positions are
// 1-based character positions in the text that was read. Main thread or any
// single thread: not shared.

struct TAttribut {
  QString Nom;
  QString Valeur;
};

class TXMLTag {
 public:
  using TEvenementChange = std::function<void(TXMLTag*)>;

  TXMLTag() = default;
  TXMLTag(const TXMLTag&) = delete;
  TXMLTag& operator=(const TXMLTag&) = delete;
  // Frees the whole subtree without recursion (deep trees are fine).
  virtual ~TXMLTag();

  // Elements come from a shared reserve of slots (a large list is tens of
  // thousands of them); the reserve goes back to the system, but for one
  // block, when the last element is freed.
  static void* operator new(std::size_t taille);
  static void operator delete(void* balise, std::size_t taille);

  std::vector<TAttribut> Attributs;
  TEvenementChange OnChange;
  std::vector<std::unique_ptr<TXMLTag>> Enfants;
  QString Nom;
  TXMLTag* Parent = nullptr;
  int Fin = 0;    // position of the "<" of the closing tag
  int Debut = 0;  // position just after the ">" of the opening tag
  int Rang = 0;   // siblings named like this tag's text as written, when added
  int Niveau = 0;
  bool AEnfants = false;  // closed right after one of its children closed
  QString Texte;          // raw text between the tags, when AEnfants is false

  // First attribute with that name, or none.
  const TAttribut* Attribut(const QString& nom) const;
  bool AAttribut(const QString& nom) const;
  // Child i (0-based), none outside the range.
  TXMLTag* Enfant(int i) const;
  TXMLTag* EnfantNomme(const QString& nom) const;
  int NombreEnfants() const { return static_cast<int>(Enfants.size()); }
  int CompterEnfants(const QString& nom) const;

  void AjouterAttribut(const QString& nom, const QString& valeur);
  // Appends a child; its Rang is CompterEnfants(nom) counted after the append.
  TXMLTag* AjouterEnfant(const QString& nom, const QString& texte);

 private:
  friend class TXMLDocument;
  // The same, with the rank already known (the reader counts names itself).
  TXMLTag* AjouterEnfantRang(const QString& nom, const QString& texte, int rang);
};

// A comment: Nom "Comment" + its index, Texte its content, Debut the position
// of its "<!--", Fin = Debut + length of the content + 7.
class TComment : public TXMLTag {};

using TComments = std::vector<std::unique_ptr<TComment>>;
