#include "XMLTag.h"

TXMLTag::~TXMLTag() {
  std::vector<std::unique_ptr<TXMLTag>> pile = std::move(Enfants);
  while (!pile.empty()) {
    std::unique_ptr<TXMLTag> balise = std::move(pile.back());
    pile.pop_back();
    for (auto& enfant : balise->Enfants) pile.push_back(std::move(enfant));
    balise->Enfants.clear();
  }
}

const TAttribut* TXMLTag::Attribut(const QString& nom) const {
  for (const TAttribut& a : Attributs)
    if (a.Nom == nom) return &a;
  return nullptr;
}

bool TXMLTag::AAttribut(const QString& nom) const { return Attribut(nom) != nullptr; }

TXMLTag* TXMLTag::Enfant(int i) const {
  if (i < 0 || i >= NombreEnfants()) return nullptr;
  return Enfants[static_cast<std::size_t>(i)].get();
}

TXMLTag* TXMLTag::EnfantNomme(const QString& nom) const {
  for (const auto& e : Enfants)
    if (e->Nom == nom) return e.get();
  return nullptr;
}

int TXMLTag::CompterEnfants(const QString& nom) const {
  int n = 0;
  for (const auto& e : Enfants)
    if (e->Nom == nom) ++n;
  return n;
}

void TXMLTag::AjouterAttribut(const QString& nom, const QString& valeur) {
  Attributs.push_back({nom, valeur});
  if (OnChange) OnChange(this);
}

TXMLTag* TXMLTag::AjouterEnfant(const QString& nom, const QString& texte) {
  // The new child counts itself.
  return AjouterEnfantRang(nom, texte, CompterEnfants(nom) + 1);
}

TXMLTag* TXMLTag::AjouterEnfantRang(const QString& nom, const QString& texte, int rang) {
  auto enfant = std::make_unique<TXMLTag>();
  enfant->Nom = nom;
  enfant->Texte = texte;
  enfant->Parent = this;
  enfant->Rang = rang;
  TXMLTag* resultat = enfant.get();
  Enfants.push_back(std::move(enfant));
  if (OnChange) OnChange(this);
  return resultat;
}
