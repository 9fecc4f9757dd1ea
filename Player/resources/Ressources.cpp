/*
 * Turns picture names and cursor numbers into resource paths, and those paths into images, cursors
 * and icons suited to a screen's pixel ratio. For a cursor, CurseurProgramme looks up the path,
 * ImageEcran has EchelleSource pick a rendering, and AjusterEchelle brings the decoded image to
 * the exact ratio. Unknown names give empty paths, and a cursor that cannot be loaded becomes the
 * standard arrow. Font registration stands apart and keeps its result for the process.
 */
#include "Ressources.h"

#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPixmap>

#include <cmath>

namespace Ressources {

namespace {

struct ImagePeau {
  const char* nom;
  const char* chemin;
};

// #nom makes the lookup key and Ressources::nom is the path constant the header generates from the
// same list, so a picture added there appears here too. The extension is unused because the path
// already contains it.
#define AMP_LIGNE_PEAU(nom, ext) {#nom, Ressources::nom},
constexpr ImagePeau Images[] = {AMP_IMAGES_PEAU(AMP_LIGNE_PEAU)};
#undef AMP_LIGNE_PEAU

struct Curseur {
  int numero;
  const char* chemin;
};
constexpr Curseur Curseurs[] = {{CurseurNormal, ":/cursors/CURSEUR.png"},
                                {CurseurClic, ":/cursors/CURSEUR2.png"},
                                {CurseurOccupe, ":/cursors/CURSEUR3.png"}};

// Family of the first of these font files that registers.
QString Enregistrer(std::initializer_list<const char*> fichiers) {
  QString famille;
  // The loop goes on after the first success so that the other weights are registered as well;
  // only the returned family comes from the first.
  for (const char* f : fichiers) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    const QStringList familles = QFontDatabase::applicationFontFamilies(id);
    if (id >= 0 && !familles.isEmpty() && famille.isEmpty()) famille = familles.first();
  }
  return famille;
}

}  // namespace

QStringList NomsImagesPeau() {
  QStringList noms;
  for (const auto& i : Images) noms << QString::fromLatin1(i.nom);
  return noms;
}

QString CheminImage(const QString& nom) {
  for (const auto& i : Images) {
    if (nom == QLatin1String(i.nom)) return QString::fromLatin1(i.chemin);
  }
  return {};
}

QString CheminCurseur(int numero) {
  for (const auto& c : Curseurs) {
    if (c.numero == numero) return QString::fromLatin1(c.chemin);
  }
  return {};
}

QString CheminEchelle(const QString& chemin, int echelle) {
  if (echelle == 1) return chemin;
  const qsizetype point = chemin.lastIndexOf(u'.');
  // A dot counts only after the last slash. Without an extension the suffix goes at the end of the
  // path.
  const qsizetype fin = point > chemin.lastIndexOf(u'/') ? point : chemin.size();
  return chemin.left(fin) + QStringLiteral("@%1x").arg(echelle) + chemin.mid(fin);
}

int EchelleSource(const QString& chemin, qreal ratio) {
  if (!(ratio > 1) || qFuzzyCompare(ratio, 1.0)) return 1;
  int trouvee = 1;
  // Relies on EchellesRendues being in ascending order. A ratio of 1.5 stops at 2; 2.5 goes on to
  // 3, but keeps 2 if no rendering at 3 exists.
  for (int echelle : EchellesRendues) {
    if (!QFile::exists(CheminEchelle(chemin, echelle))) continue;
    trouvee = echelle;
    if (echelle >= ratio || qFuzzyCompare(qreal(echelle), ratio)) break;
  }
  return trouvee;
}

QImage AjusterEchelle(QImage image, int echelle, qreal ratio) {
  if (image.isNull()) return image;
  // A 64-pixel-wide rendering at 2 for ratio 1.5 becomes 48 pixels wide, still 32 logical pixels.
  // Images are never enlarged here: a smaller rendering just keeps its own ratio. The minimum of 1
  // avoids an empty size, which would give a null image.
  if (echelle > 1 && ratio < echelle && !qFuzzyCompare(ratio, qreal(echelle))) {
    const QSize taille(std::max(1, qRound(image.width() * ratio / echelle)),
                       std::max(1, qRound(image.height() * ratio / echelle)));
    // Scaled in a 32-bit format: the cursors are decoded with a colour table,
    // which Qt's smooth scaling does not take safely.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image = image.scaled(taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
  } else {
    image.setDevicePixelRatio(echelle);
  }
  return image;
}

QImage ImageEcran(const QString& chemin, qreal ratio) {
  const int echelle = EchelleSource(chemin, ratio);
  QImageReader lecteur(CheminEchelle(chemin, echelle));
  return AjusterEchelle(lecteur.read(), echelle, ratio);
}

QCursor CurseurProgramme(int numero, qreal ratio) {
  const QString chemin = CheminCurseur(numero);
  const QImage image = chemin.isEmpty() ? QImage() : ImageEcran(chemin, ratio);
  if (image.isNull()) return QCursor(Qt::ArrowCursor);
  // The hot spot is the corner (0, 0), so it needs no conversion between ratios.
  return QCursor(QPixmap::fromImage(image), 0, 0);
}

QString CheminIconeBulle(const QString& nom) {
  for (const char* n : {"INFO", "ERROR", "WARNING"}) {
    if (nom == QLatin1String(n)) return QStringLiteral(":/icons/%1.png").arg(QLatin1String(n));
  }
  return {};
}

QIcon IconeProgramme(int tailleMax) {
  QIcon icone;
  for (int taille : TaillesIconeProgramme) {
    // Stopping here depends on the sizes being in ascending order; a limit below 16 gives an empty
    // icon.
    if (taille > tailleMax) break;
    icone.addFile(QStringLiteral(":/icons/ampliphonie-%1.png").arg(taille), QSize(taille, taille));
  }
  return icone;
}

PolicesProgramme EnregistrerPolices() {
  // The static is initialised on the first call only, so an empty family from a failed
  // registration is also kept.
  static const PolicesProgramme polices{Enregistrer({":/fonts/ComicNeue-Bold.otf", ":/fonts/ComicNeue-Regular.otf"}),
                                        Enregistrer({":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"})};
  return polices;
}

}  // namespace Ressources
