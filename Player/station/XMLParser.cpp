#include "XMLParser.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Memory allowed for a text, in bytes: the tree of any text without
// overlapping tags stays well below it.
qsizetype BudgetPour(qsizetype longueur) { return 48 * longueur + (4 << 20); }
// What the tree really takes, in bytes, beyond the characters of the texts
// it keeps (two bytes each): an element (its object, its name's block, its
// slot among its parent's children, the count of names kept while it is
// open), an attribute (its record and two blocks), a text copied (its block).
constexpr qsizetype kCoutBalise = 192;
constexpr qsizetype kCoutNiveau = 128;
constexpr qsizetype kCoutAttribut = 96;
constexpr qsizetype kCoutTexte = 32;
qsizetype Caracteres(qsizetype n) { return 2 * n; }

// Copy(S, Index, Count) with 1-based positions: an index below 1 reads from
// the start with the count unchanged; the count is cut at the end.
QString Copier(const QString& s, qsizetype index, qsizetype nombre) {
  if (index < 1) index = 1;
  if (index > s.size() || nombre <= 0) return {};
  return s.mid(index - 1, nombre);
}

// A tag text "name attributes": the name before the first blank, the rest
// after it.
void Separer(const QString& c, QString& nom, QStringView& attributs, bool& aAttributs) {
  const qsizetype blanc = c.indexOf(u' ');
  aAttributs = blanc >= 0;
  if (aAttributs) {
    attributs = QStringView(c).sliced(blanc + 1);
    nom = c.first(blanc);
  } else {
    attributs = {};
    nom = c;
  }
}

// Children's names of one element and how many bear each: a short list
// while there are few names, a table beyond.
class CompteNoms {
 public:
  int Valeur(const QString& nom) const {
    if (table_) return table_->value(nom);
    for (const auto& [n, compte] : liste_)
      if (n == nom) return compte;
    return 0;
  }
  void Ajouter(const QString& nom) {
    if (table_) {
      ++(*table_)[nom];
      return;
    }
    for (auto& [n, compte] : liste_)
      if (n == nom) {
        ++compte;
        return;
      }
    liste_.emplace_back(nom, 1);
    if (liste_.size() > 16) {
      table_ = std::make_unique<QHash<QString, int>>();
      for (const auto& [n, compte] : liste_) table_->insert(n, compte);
      liste_.clear();
    }
  }

 private:
  std::vector<std::pair<QString, int>> liste_;
  std::unique_ptr<QHash<QString, int>> table_;
};

}  // namespace

TXMLParser::TXMLParser(std::unique_ptr<TXMLDocument> document) : Document(std::move(document)) {}

bool TXMLParser::Consommer(qsizetype n) {
  if (budget_ < 0) return true;
  if (n > budget_) {
    budget_ = 0;
    LimiteAtteinte = true;
    return false;
  }
  budget_ -= n;
  return true;
}

void TXMLParser::LireAttributs(TXMLTag* balise, const QString& texte) { LireAttributs(balise, QStringView(texte)); }

void TXMLParser::LireAttributs(TXMLTag* balise, QStringView texteBrut) {
  // CR LF pairs read as one blank.
  QString copie;
  if (texteBrut.contains(QLatin1String("\r\n"))) {
    copie = texteBrut.toString();
    copie.replace(QLatin1String("\r\n"), QLatin1String(" "));
  }
  const QStringView texte = copie.isNull() ? texteBrut : QStringView(copie);
  const qsizetype n = texte.size();

  QVarLengthArray<qsizetype, 16> guillemets;
  QVarLengthArray<qsizetype, 16> egals;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = texte[i];
    if (c == u'"')
      guillemets.push_back(i);
    else if (c == u'=')
      egals.push_back(i);
  }
  // The last blank before each "=", found going forward: 1-based, 0 = none.
  qsizetype blanc = 0;
  qsizetype vu = 0;

  const auto q = static_cast<qsizetype>(guillemets.size());
  QString valeur;
  for (qsizetype i = 0; i < egals.size(); ++i) {
    const qsizetype k = 2 * i + 1;
    const qsizetype rangGuillemet = k % (q + 1);  // 1-based; 0 = not found
    if (rangGuillemet > 0 && rangGuillemet < q) {
      const qsizetype j = rangGuillemet - 1;
      const qsizetype debut = guillemets[j] + 1;
      const qsizetype longueur = guillemets[j + 1] - debut;
      if (!Consommer(Caracteres(longueur) + kCoutTexte)) return;
      valeur = texte.sliced(debut, longueur).toString();
      // The "=" replaced in earlier rounds read as "X" here too.
      for (auto e = std::lower_bound(egals.begin(), egals.begin() + i, debut);
           e != egals.begin() + i && *e < debut + longueur; ++e)
        valeur[*e - debut] = u'X';
    }
    const qsizetype p = egals[i] + 1;  // 1-based
    for (; vu < p; ++vu)
      if (texte[vu] == u' ') blanc = vu + 1;
    const qsizetype b = blanc;
    // Earlier "=" are now "X": the name may run over them.
    const qsizetype longueurNom = p - 1 - b;
    if (!Consommer(Caracteres(longueurNom) + kCoutAttribut)) return;
    QString nom = texte.sliced(b, longueurNom).toString();
    for (qsizetype e = i; e-- > 0 && egals[e] >= b;) nom[egals[e] - b] = u'X';
    balise->AjouterAttribut(nom, valeur);
  }
}

void TXMLParser::Analyser(const QString& source) {
  if (!Document) return;
  TXMLDocument& doc = *Document;
  doc.Vider();
  LimiteAtteinte = false;
  balises_ = 0;
  budget_ = BudgetPour(source.size());
  if (TravailMax >= 0) budget_ = std::min(budget_, TravailMax);
  const qsizetype budgetInitial = budget_;

  // The root: the first tag of the text, whatever it is.
  QString c;
  qsizetype p = -1;
  {
    const qsizetype a = source.indexOf(u'<');
    const qsizetype b = a >= 0 ? source.indexOf(u'>', a + 1) : -1;
    if (b >= 0) {
      c = source.sliced(a + 1, b - a - 1);
      p = a + 1;
    }
  }
  doc.Racine = std::make_unique<TXMLTag>();
  {
    QString nom;
    QStringView attributs;
    bool aAttributs = false;
    Separer(c, nom, attributs, aAttributs);
    if (aAttributs && Consommer(Caracteres(attributs.size()))) LireAttributs(doc.Racine.get(), attributs);
    doc.Racine->Nom = nom;
    doc.Racine->Niveau = 0;
  }

  // Comments, in the text as it came.
  struct Commentaire {
    qsizetype debut;   // 0-based
    qsizetype nombre;  // Fin - Debut
  };
  std::vector<Commentaire> commentaires;
  if (p > 0) {
    qsizetype a = -1;
    qsizetype fin = -1;  // last "-->" found: still the first one after a later "<!--"
    for (;;) {
      a = source.indexOf(QLatin1String("<!--"), a + 1);
      if (a < 0) break;
      if (fin < a + 4) fin = source.indexOf(QLatin1String("-->"), a + 4);
      if (fin < 0) break;
      const qsizetype longueur = fin - (a + 4);
      if (++balises_ > kNombreMaxBalises) {
        LimiteAtteinte = true;
        break;
      }
      if (!Consommer(Caracteres(longueur) + kCoutBalise)) break;
      TComment* com = doc.AjouterCommentaire(source.sliced(a + 4, longueur));
      com->Debut = static_cast<int>(a + 1);
      com->Fin = static_cast<int>(a + 1 + longueur + 7);
      commentaires.push_back({a, longueur + 7});
    }
  }

  // Removing them, the last first: each removal starts where its comment
  // starts (nothing before it is gone yet) and takes that many characters
  // still present. The characters gone are kept as intervals, the first one
  // last: a removal starts before every interval made so far and swallows
  // those it runs into.
  QString texte;
  if (commentaires.empty()) {
    texte = source;
  } else {
    const qsizetype n = source.size();
    struct Intervalle {
      qsizetype debut;
      qsizetype fin;  // past the last character gone
    };
    std::vector<Intervalle> partis;  // by decreasing start
    qsizetype restants = n;
    for (auto it = commentaires.rbegin(); it != commentaires.rend(); ++it) {
      qsizetype position = it->debut;
      qsizetype reste = it->nombre;
      while (!partis.empty() && partis.back().debut - position < reste) {
        reste -= partis.back().debut - position;
        position = partis.back().fin;
        partis.pop_back();
      }
      const qsizetype fin = std::min(position + reste, n);
      partis.push_back({it->debut, fin});
    }
    for (const Intervalle& i : partis) restants -= i.fin - i.debut;
    if (!Consommer(Caracteres(restants) + kCoutTexte)) {
      TravailFait = budgetInitial - budget_;
      budget_ = -1;
      return;
    }
    texte.reserve(restants);
    qsizetype depuis = 0;
    for (auto i = partis.rbegin(); i != partis.rend(); ++i) {
      texte.append(QStringView(source).sliced(depuis, i->debut - depuis));
      depuis = i->fin;
    }
    texte.append(QStringView(source).sliced(depuis));
  }

  // The walk over the tags, from the second "<".
  TXMLTag* courant = doc.Racine.get();
  TXMLTag* dernierParent = nullptr;
  int niveau = 0;
  qsizetype fin = -1;
  const qsizetype longueur = texte.size();
  // For each element from the root down to the current one, how many of its
  // children bear each name (for the ranks). A closed element never gets
  // children again, so its counts go when it closes.
  std::vector<CompteNoms> comptes(1);
  qsizetype chevron = texte.indexOf(u'<');  // the N-th "<"
  qsizetype ferme = -1;                     // first ">" after it
  QString nom;
  QStringView attributs;
  bool aAttributs = false;
  while (fin < longueur) {
    if (chevron < 0) break;
    chevron = texte.indexOf(u'<', chevron + 1);
    if (chevron < 0) break;
    if (ferme <= chevron) ferme = texte.indexOf(u'>', chevron + 1);
    if (ferme < 0) break;
    QStringView vue = QStringView(texte).sliced(chevron + 1, ferme - chevron - 1);
    p = chevron + 1;
    // A tag that would hang below no element ends the walk.
    if (!courant) break;
    const bool ouvrante = !vue.endsWith(u'/') && !vue.startsWith(u'/');
    if (!vue.startsWith(u'/') || vue.endsWith(u'/')) {
      if (++balises_ > kNombreMaxBalises) {
        LimiteAtteinte = true;
        break;
      }
      if (!Consommer(Caracteres(vue.size()) + kCoutBalise + (ouvrante ? kCoutNiveau : 0))) break;
    }

    qsizetype longueurC = 0;
    if (vue.endsWith(u'/')) {
      c = vue.first(vue.size() - 1).toString();
      TXMLTag* e = doc.AjouterBaliseRang(courant, c, QString(), comptes.back().Valeur(c) + 1);
      e->AEnfants = false;
      e->Niveau = niveau + 1;
      Separer(c, nom, attributs, aAttributs);
      if (aAttributs) LireAttributs(e, attributs);
      e->Nom = nom;
      comptes.back().Ajouter(nom);
      longueurC = nom.size();
    } else if (vue.startsWith(u'/')) {
      courant->Fin = static_cast<int>(p);
      courant->AEnfants = courant == dernierParent;
      if (!courant->AEnfants && courant->Fin > courant->Debut) {
        if (!Consommer(Caracteres(courant->Fin - courant->Debut) + kCoutTexte)) break;
        courant->Texte = Copier(texte, courant->Debut, courant->Fin - courant->Debut);
      }
      // The counts of a closed element are gone (the root's were never
      // charged).
      if (courant->Parent && budget_ >= 0) budget_ += kCoutNiveau;
      courant = courant->Parent;
      comptes.pop_back();
      dernierParent = courant;
      --niveau;
      longueurC = vue.size();
    } else {
      c = vue.toString();
      ++niveau;
      courant->AEnfants = courant == dernierParent;
      dernierParent = courant;
      TXMLTag* e = doc.AjouterBaliseRang(courant, c, QString(), comptes.back().Valeur(c) + 1);
      e->Debut = static_cast<int>(p + c.size() + 2);
      e->Niveau = niveau;
      Separer(c, nom, attributs, aAttributs);
      if (aAttributs) LireAttributs(e, attributs);
      e->Nom = nom;
      comptes.back().Ajouter(nom);
      comptes.emplace_back();
      courant = e;
      longueurC = nom.size();
    }
    fin = p + longueurC + 3;
  }
  TravailFait = budgetInitial - budget_;
  budget_ = -1;
}
