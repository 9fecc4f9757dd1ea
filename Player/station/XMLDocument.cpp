#include "XMLDocument.h"

#include "Decodage.h"

#include <vector>

namespace {

// The occurrence asked for by "nom(n)" and the name without it.
struct Recherche {
  int occurrence = 1;
  QString nom;
};

// The k-th "(" (searching again from the start after a failed search) and the
// first ")" after it; false when either is missing.
bool EntreParentheses(const QString& s, int k, QString& resultat, qsizetype& position) {
  qsizetype p = -1;
  for (int i = 0; i < k; ++i) p = s.indexOf(u'(', p + 1);
  if (p < 0) return false;
  const qsizetype q = s.indexOf(u')', p + 1);
  if (q < 0) return false;
  resultat = s.sliced(p + 1, q - p - 1);
  position = p;
  return true;
}

Recherche LireRecherche(const QString& nom) {
  Recherche r{1, nom};
  for (int k = 1;; ++k) {
    QString contenu;
    qsizetype position = -1;
    // A failed search leaves the variable as it was: empty.
    EntreParentheses(r.nom, k, contenu, position);
    if (contenu.isEmpty()) break;
    bool entier = false;
    const int n = LireEntier(contenu, 0, &entier);
    if (entier) {
      r.occurrence = n;
      r.nom.truncate(r.nom.indexOf(QLatin1Char('(') + contenu + QLatin1Char(')')));
      break;
    }
  }
  return r;
}

}  // namespace

void TXMLDocument::Accrocher(TXMLTag* balise) {
  balise->OnChange = [this](TXMLTag* e) {
    Modifie = true;
    if (OnChange) OnChange(this, e);
  };
}

TXMLTag* TXMLDocument::AjouterBalise(TXMLTag* parent, const QString& nom, const QString& texte) {
  TXMLTag* enfant = parent->AjouterEnfant(nom, texte);
  Accrocher(enfant);
  return enfant;
}

TXMLTag* TXMLDocument::AjouterBaliseRang(TXMLTag* parent, const QString& nom, const QString& texte, int rang) {
  TXMLTag* enfant = parent->AjouterEnfantRang(nom, texte, rang);
  Accrocher(enfant);
  return enfant;
}

TComment* TXMLDocument::AjouterCommentaire(const QString& texte) {
  auto c = std::make_unique<TComment>();
  c->Nom = QStringLiteral("Comment") + QString::number(Commentaires.size());
  c->Texte = texte;
  Commentaires.push_back(std::move(c));
  return Commentaires.back().get();
}

TComment* TXMLDocument::Commentaire(int i) const {
  if (i < 0 || i >= NombreCommentaires()) return nullptr;
  return Commentaires[static_cast<std::size_t>(i)].get();
}

void TXMLDocument::Vider() {
  Racine.reset();
  Commentaires.clear();
}

TXMLTag* TXMLDocument::ChercherBalise(const QString& nom, TXMLTag* depuis, bool recursif) const {
  if (!depuis) return nullptr;
  // Each level of the search reads the name handed down by the level above,
  // as nested calls would; the list is built as deep as the walk goes.
  std::vector<Recherche> niveaux{LireRecherche(nom)};
  struct Cadre {
    TXMLTag* balise;
    std::size_t suivant;
    int compte;
  };
  std::vector<Cadre> pile{{depuis, 0, 0}};
  while (!pile.empty()) {
    Cadre& cadre = pile.back();
    const std::size_t niveau = pile.size() - 1;
    if (cadre.suivant >= cadre.balise->Enfants.size()) {
      pile.pop_back();
      continue;
    }
    TXMLTag* enfant = cadre.balise->Enfants[cadre.suivant++].get();
    const Recherche& r = niveaux[niveau];
    if (enfant->Nom == r.nom) {
      if (++cadre.compte == r.occurrence) return enfant;
    } else if (recursif) {
      if (niveaux.size() == niveau + 1) niveaux.push_back(LireRecherche(r.nom));
      pile.push_back({enfant, 0, 0});
    }
  }
  return nullptr;
}
