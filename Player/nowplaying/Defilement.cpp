#include "Defilement.h"

#include "Decodage.h"
#include "Outils.h"
#include "Texte.h"

#include <algorithm>

QString TexteEnAnneau(const QString& texte, int position) {
  if (position < 1 || position > texte.size()) return texte;
  return texte.mid(position - 1) + texte.left(position);
}

QString PrefixeQuiTient(const QString& texte, const QFontMetrics& mesure, int largeur) {
  // Widths are measured on what the label draws, so "&&" counts as one "&".
  const auto largeurPrefixe = [&](qsizetype n) { return mesure.horizontalAdvance(TexteAffiche(texte.left(n))); };
  // A prefix is never narrower than a shorter one, so the first prefix wider
  // than largeur is found by halving instead of trying 1, 2, 3... characters:
  // the same answer in a few measures, even for a long text of characters
  // without width (a stream's title is not trusted to be short or visible).
  if (largeurPrefixe(texte.size()) <= largeur) return texte;
  qsizetype tient = 0;               // largest length known to fit
  qsizetype deborde = texte.size();  // smallest length known to be wider
  while (deborde - tient > 1) {
    const qsizetype milieu = tient + (deborde - tient) / 2;
    if (largeurPrefixe(milieu) > largeur)
      deborde = milieu;
    else
      tient = milieu;
  }
  return texte.left(tient);
}

bool PlusLargeQue(const QString& texte, const QFontMetrics& mesure, int largeur) {
  // A prefix is never narrower than a shorter one: prefixes of doubling
  // length answer as soon as one is wider, so a message of megabytes costs
  // the measure of its first few hundred characters, not of all of them.
  for (qsizetype n = 64; n < texte.size(); n *= 2)
    if (mesure.horizontalAdvance(texte.left(n)) > largeur) return true;
  return mesure.horizontalAdvance(texte) > largeur;
}

std::optional<QString> FaireDefiler(TTitreArtisteDefilant& R, const QFont& police) {
  if (R.Texte.isEmpty()) return std::nullopt;
  ++R.Position;
  if (R.Position > R.Texte.size() || R.Position < 1) R.Position = 1;
  return PrefixeQuiTient(TexteEnAnneau(R.Texte, R.Position), QFontMetrics(police), R.Largeur);
}

TLegendesDefilantes PasTitreArtisteDefilant(TTitreArtisteDefilant& defilementTitre, const QFont& policeTitre,
                                            TTitreArtisteDefilant& defilementArtiste, const QFont& policeArtiste) {
  TLegendesDefilantes legendes;
  legendes.Titre = FaireDefiler(defilementTitre, policeTitre);
  legendes.Artiste = FaireDefiler(defilementArtiste, policeArtiste);
  return legendes;
}

QString LienDuMessage(const QString& valeur) {
  const qsizetype debut = valeur.indexOf(QLatin1String("http://"), 0, Qt::CaseInsensitive);
  if (debut < 0) return {};
  QString candidat = valeur.mid(debut);
  const qsizetype blanc = candidat.indexOf(u' ');
  if (blanc >= 0) candidat.truncate(blanc);
  return LienValide(candidat) ? candidat : QString();
}

TAffichageMessage MiseEnPageMessage(const QString& valeur, const TMessageDefilant& enCours, const QFont& police) {
  TAffichageMessage affichage;
  const QString texte = Remplacer(QStringLiteral("&"), QStringLiteral("&&"), valeur);
  if (texte == Rogner(enCours.Texte)) {
    affichage.Message = enCours;
    return affichage;
  }
  affichage.Change = true;
  affichage.Message.Texte = texte;
  affichage.Message.Position = 0;
  if (PlusLargeQue(TexteAffiche(texte), QFontMetrics(police), kLargeurMessageFixe)) {
    affichage.Message.Texte = QString(kBlancsAvantMessage, u' ') + texte + QString(kBlancsApresMessage, u' ');
    affichage.Defile = true;
    affichage.Alignement = Qt::AlignLeft;
  }
  affichage.Legende = affichage.Message.Texte;
  // The address comes from the value as received: its "&" stays single.
  affichage.Message.Lien = LienDuMessage(valeur);
  const bool lien = !affichage.Message.Lien.isEmpty();
  affichage.Astuce = QString::fromUtf8(lien ? kAstuceLien : kAstuceMessage);
  affichage.CurseurClic = lien;
  affichage.Tag = lien ? 0 : -1;
  return affichage;
}

QString PasMessageDefilant(TMessageDefilant& message) {
  const qsizetype longueur = message.Texte.size();
  if (longueur == 0) {
    message.Position = 0;
    return message.Texte;
  }
  const qsizetype avance = (qsizetype{message.Position} + 1) % longueur;
  message.Position = static_cast<int>(avance < 0 ? avance + longueur : avance);
  return message.Texte.mid(message.Position) + message.Texte.left(message.Position);
}

QString LegendeVisible(const TMessageDefilant& message, const QFontMetrics& mesure, int largeur) {
  const QString& texte = message.Texte;
  const qsizetype longueur = texte.size();
  if (longueur == 0) return {};
  const qsizetype debut = std::clamp<qsizetype>(message.Position, 0, longueur - 1);
  // The first n characters of the ring that starts at debut.
  const auto anneau = [&](qsizetype n) {
    const qsizetype avant = std::min(n, longueur - debut);
    return texte.mid(debut, avant) + texte.left(n - avant);
  };
  const auto trop = [&](qsizetype n) { return mesure.horizontalAdvance(TexteAffiche(anneau(n))) > largeur; };
  // Prefixes of doubling length until one reaches past the label, then the
  // shortest such one by halving (a prefix is never narrower than a shorter
  // one).
  qsizetype tient = 0;
  qsizetype n = 32;
  for (;; n *= 2) {
    if (n >= longueur) {
      if (!trop(longueur)) return anneau(longueur);
      n = longueur;
      break;
    }
    if (trop(n)) break;
    tient = n;
  }
  qsizetype deborde = n;
  while (deborde - tient > 1) {
    const qsizetype milieu = tient + (deborde - tient) / 2;
    if (trop(milieu))
      deborde = milieu;
    else
      tient = milieu;
  }
  return anneau(deborde);
}

QString PasMessageDefilantVisible(TMessageDefilant& message, const QFont& police) {
  const qsizetype longueur = message.Texte.size();
  if (longueur == 0) {
    message.Position = 0;
    return {};
  }
  const qsizetype avance = (qsizetype{message.Position} + 1) % longueur;
  message.Position = static_cast<int>(avance < 0 ? avance + longueur : avance);
  return LegendeVisible(message, QFontMetrics(police));
}
