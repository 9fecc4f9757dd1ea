/*
 * Reads XML text into a TXMLDocument by repeated plain searches, looks tags up by name and
 * compares two documents. Analyser takes the root from the first tag, collects and cuts out the
 * comments, then walks the remaining tags with Entre while tracking the open one. String positions
 * are 1-based throughout, which is why the small helpers wrap Qt's 0-based calls.
 */
#include "ReferenceXML.h"

#include "Decodage.h"

namespace reference {

namespace {

// 1-based position of sub in s at or after `depuis`, 0 when absent.
int PosEx(const QString& sub, const QString& s, int depuis) {
  if (depuis < 1) depuis = 1;
  const qsizetype i = s.indexOf(sub, depuis - 1);
  return i < 0 ? 0 : static_cast<int>(i + 1);
}

// An index below 1 is raised to 1, whereas Delete ignores it. The early return matters because
// QString::mid reads a negative length as "to the end".
QString Copy(const QString& s, int index, int nombre) {
  if (index < 1) index = 1;
  if (index > s.size() || nombre <= 0) return {};
  return s.mid(index - 1, nombre);
}

void Delete(QString& s, int index, int nombre) {
  if (index < 1 || index > s.size() || nombre <= 0) return;
  s.remove(index - 1, nombre);
}

int DernierBlanc(const QString& s, int p) {
  if (p > s.size()) return 0;
  for (int i = p; i >= 1; --i)
    if (s[i - 1] == u' ') return i;
  return 0;
}

// Counts by deleting each match from a copy, so d must not be empty: nothing would be removed and
// the loop would not end.
int Compter(const QString& d, const QString& s) {
  QString t = s;
  int n = 0;
  for (;;) {
    const int p = PosEx(d, t, 1);
    if (p == 0) return n;
    ++n;
    Delete(t, p, static_cast<int>(d.size()));
  }
}

// Cuts at the first space: podcast id="1" leaves podcast in c and passes id="1" to LireAttributs.
void Separer(QString& c, TXMLTag* balise) {
  const qsizetype blanc = c.indexOf(u' ');
  if (blanc >= 0) {
    const QString attributs = c.mid(blanc + 1);
    c = c.left(blanc);
    LireAttributs(balise, attributs);
  }
}

QString Decrire(const TXMLTag& t) {
  QString s = t.Nom + QStringLiteral(" [") + QString::number(t.Debut) + QLatin1Char(',') + QString::number(t.Fin) +
              QStringLiteral(" rang ") + QString::number(t.Rang) + QStringLiteral(" niveau ") +
              QString::number(t.Niveau) + (t.AEnfants ? QStringLiteral(" AE") : QString()) +
              QStringLiteral("] texte=") + t.Texte + QStringLiteral(" attr=");
  for (const TAttribut& a : t.Attributs) s += a.Nom + QLatin1Char('=') + a.Valeur + QLatin1Char(';');
  return s + QStringLiteral(" enfants=") + QString::number(t.NombreEnfants());
}

QString Comparer(const TXMLTag* a, const TXMLTag* b, const QString& chemin) {
  if (!a || !b) return (a || b) ? chemin + QStringLiteral(": présent d'un seul côté") : QString();
  // Iterative: generated trees may be deep.
  std::vector<std::pair<const TXMLTag*, const TXMLTag*>> pile{{a, b}};
  while (!pile.empty()) {
    auto [x, y] = pile.back();
    pile.pop_back();
    const QString dx = Decrire(*x), dy = Decrire(*y);
    // The description includes the child count, so past this test both tags have the same number
    // of children and Enfant(i) is valid on either side.
    if (dx != dy) return chemin + QStringLiteral(": ") + dx + QStringLiteral("  <>  ") + dy;
    if ((x->Parent == nullptr) != (y->Parent == nullptr)) return chemin + QStringLiteral(": parent");
    // Pushed last to first so that the first child is popped first, which makes the reported
    // difference the earliest in document order.
    for (int i = x->NombreEnfants() - 1; i >= 0; --i) pile.push_back({x->Enfant(i), y->Enfant(i)});
  }
  return {};
}

}  // namespace

int Entre(const QString& s, const QString& d1, const QString& d2, int k, QString& resultat) {
  int p = 0;
  // In "<a><b>" with k = 2, p goes 1 then 4 and the result is "b". A miss sets p to 0 and the next
  // turn starts over, so callers counting k upwards must stop at the first -1.
  for (int i = 0; i < k; ++i) p = PosEx(d1, s, p + 1);
  if (p == 0) return -1;
  const int q = PosEx(d2, s, p + static_cast<int>(d1.size()));
  if (q == 0) return -1;
  resultat = s.mid(p - 1 + d1.size(), q - p - d1.size());
  return p;
}

void LireAttributs(TXMLTag* balise, const QString& texteBrut) {
  QString texte = texteBrut;
  texte.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  const int m = Compter(QStringLiteral("="), texte);
  QString valeur;
  for (int i = 0; i < m; ++i) {
    // Attribute i opens at quote 2 * i + 1, so 1, 3, 5. When no such pair exists, valeur keeps
    // what the previous turn left in it.
    Entre(texte, QStringLiteral("\""), QStringLiteral("\""), 2 * i + 1, valeur);
    const int p = PosEx(QStringLiteral("="), texte, 1);
    const int b = DernierBlanc(texte, p);
    const QString nom = Copy(texte, b + 1, p - 1 - b);
    balise->AjouterAttribut(nom, valeur);
    // Masks this equals sign so the next turn finds the following one; replacing rather than
    // removing keeps the other positions unchanged.
    texte[p - 1] = u'X';
  }
}

void Analyser(TXMLDocument& doc, const QString& source) {
  QString texte = source;
  doc.Vider();
  QString c;
  int p = Entre(texte, QStringLiteral("<"), QStringLiteral(">"), 1, c);
  doc.Racine = std::make_unique<TXMLTag>();
  Separer(c, doc.Racine.get());
  doc.Racine->Nom = c;
  doc.Racine->Niveau = 0;
  if (p > 0) {
    for (int k = 1;; ++k) {
      QString com;
      const int pos = Entre(texte, QStringLiteral("<!--"), QStringLiteral("-->"), k, com);
      if (pos < 0) break;
      TComment* t = doc.AjouterCommentaire(com);
      t->Debut = pos;
      // The 7 covers the 4 characters of the opening mark and the 3 of the closing one, so Fin is
      // one past the comment: " x " found at 5 gives Fin 15.
      t->Fin = pos + static_cast<int>(com.size()) + 7;
    }
  }
  // Last to first, because each removal shifts everything after it. Comment positions thus refer
  // to the source, tag positions to the text without comments.
  for (int i = doc.NombreCommentaires() - 1; i >= 0; --i)
    Delete(texte, doc.Commentaire(i)->Debut, doc.Commentaire(i)->Fin - doc.Commentaire(i)->Debut);

  TXMLTag* courant = doc.Racine.get();
  TXMLTag* dernierParent = nullptr;
  // l is the depth of the open tag and n the rank of the "<" to find; the root used rank 1, so the
  // loop begins at 2.
  int l = 0, n = 1, fin = -1;
  const int longueur = static_cast<int>(texte.size());
  while (fin < longueur) {
    ++n;
    p = Entre(texte, QStringLiteral("<"), QStringLiteral(">"), n, c);
    if (p < 0) break;
    if (!courant) break;
    // A self-closed tag leaves courant, dernierParent and l alone. A parent holding nothing else
    // therefore closes as a leaf, with the raw markup as its Texte.
    if (c.endsWith(u'/')) {
      c.chop(1);
      TXMLTag* e = doc.AjouterBalise(courant, c, QString());
      e->AEnfants = false;
      e->Niveau = l + 1;
      Separer(c, e);
      e->Nom = c;
    } else if (c.startsWith(u'/')) {
      // The closing name is not compared: the open tag is the one that closes. It had children if
      // the last one closed made it dernierParent. In "<r><a>hi</a>", a has Debut 7 and Fin 9, so
      // Texte is "hi".
      courant->Fin = p;
      courant->AEnfants = courant == dernierParent;
      if (!courant->AEnfants && courant->Fin > courant->Debut)
        courant->Texte = Copy(texte, courant->Debut, courant->Fin - courant->Debut);
      courant = courant->Parent;
      dernierParent = courant;
      --l;
    } else {
      ++l;
      courant->AEnfants = courant == dernierParent;
      dernierParent = courant;
      TXMLTag* e = doc.AjouterBalise(courant, c, QString());
      // Must come before Separer, which shortens c: the content starts after the whole tag,
      // attributes and both angle brackets included.
      e->Debut = p + static_cast<int>(c.size()) + 2;
      e->Niveau = l;
      Separer(c, e);
      e->Nom = c;
      courant = e;
    }
    fin = p + static_cast<int>((QStringLiteral("</") + c + QStringLiteral(">")).size());
  }
}

TXMLTag* ChercherBalise(const QString& nomDemande, TXMLTag* depuis, bool recursif) {
  QString nom = nomDemande;
  int occurrence = 1;
  // Takes the first bracketed integer as the occurrence and cuts the name there: "podcast(3)" asks
  // for the third podcast, while "a(x)(2)" asks for the second "a(x)".
  for (int k = 1;; ++k) {
    QString i;
    Entre(nom, QStringLiteral("("), QStringLiteral(")"), k, i);
    if (i.isEmpty()) break;
    bool entier = false;
    const int v = LireEntier(i, 0, &entier);
    if (entier) {
      occurrence = v;
      nom = nom.left(nom.indexOf(QLatin1Char('(') + i + QLatin1Char(')')));
      break;
    }
  }
  int compte = 0;
  for (int k = 0; k < depuis->NombreEnfants(); ++k) {
    TXMLTag* c = depuis->Enfant(k);
    if (c->Nom == nom) {
      if (++compte == occurrence) return c;
    } else if (recursif) {
      // The name passed down has lost its number, so the first match inside a subtree is returned
      // even when a later occurrence was asked for at this level. Children of a matching tag are
      // not searched.
      if (TXMLTag* r = ChercherBalise(nom, c, true)) return r;
    }
  }
  return nullptr;
}

QString Difference(const TXMLDocument& a, const TXMLDocument& b) {
  // Equal counts are required first, so the loop below can use one index for both documents.
  if (a.NombreCommentaires() != b.NombreCommentaires()) return QStringLiteral("nombre de commentaires");
  for (int i = 0; i < a.NombreCommentaires(); ++i) {
    const QString d = Comparer(a.Commentaire(i), b.Commentaire(i), QStringLiteral("commentaire ") + QString::number(i));
    if (!d.isEmpty()) return d;
  }
  if (a.Modifie != b.Modifie) return QStringLiteral("Modifie");
  return Comparer(a.Racine.get(), b.Racine.get(), QStringLiteral("arbre"));
}

}  // namespace reference
