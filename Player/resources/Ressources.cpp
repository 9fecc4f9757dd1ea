#include "Ressources.h"

#include <QFontDatabase>
#include <QPixmap>

namespace Ressources {

namespace {

struct ImagePeau {
  const char* nom;
  const char* chemin;
};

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

QCursor CurseurProgramme(int numero) {
  const QString chemin = CheminCurseur(numero);
  const QPixmap image(chemin);
  if (chemin.isEmpty() || image.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(image, 0, 0);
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
    if (taille > tailleMax) break;
    icone.addFile(QStringLiteral(":/icons/ampliphonie-%1.png").arg(taille), QSize(taille, taille));
  }
  return icone;
}

PolicesProgramme EnregistrerPolices() {
  static const PolicesProgramme polices{Enregistrer({":/fonts/ComicNeue-Bold.otf", ":/fonts/ComicNeue-Regular.otf"}),
                                        Enregistrer({":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"})};
  return polices;
}

}  // namespace Ressources
