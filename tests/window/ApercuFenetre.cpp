// Draws the main window in the states a listener sees, to PNG files:
// panel closed, each page, each season, a hovered and a disabled button.
// Usage: amp_apercu_fenetre <output folder>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Panneau.h"
#include "Preferences.h"
#include "Ressources.h"
#include "Roue.h"

namespace {

void Attendre(int ms) {
  QEventLoop boucle;
  QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
  boucle.exec();
}

bool Enregistrer(QWidget& fenetre, const QString& dossier, const QString& nom) {
  Attendre(150);
  const QString chemin = dossier + u'/' + nom + QStringLiteral(".png");
  const bool ok = fenetre.grab().save(chemin);
  qInfo("%s %s", qPrintable(chemin), ok ? "ok" : "FAILED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("apercu");
  QDir().mkpath(sortie);
  // The window writes its settings: keep them away from the user's own.
  QTemporaryDir maison;
  qputenv("XDG_CONFIG_HOME", maison.path().toLocal8Bit());
  const QString ini = maison.path() + QStringLiteral("/apercu.ini");
  bool ok = true;

  {
    TPreferences preferences(ini);
    TFicheAmpliphonie fenetre(QStringLiteral("Ampliphonie le Player"), preferences);
    fenetre.show();
    ok &= Enregistrer(fenetre, sortie, QStringLiteral("ferme"));

    // A hovered button: the mouse enters the play button.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(fenetre.findChild<TImageReactive*>(QStringLiteral("ImagePlay")), &entree);
    fenetre.findChild<TImageReactive*>(QStringLiteral("ImagePlay"))->update();
    ok &= Enregistrer(fenetre, sortie, QStringLiteral("survol_play"));
    QEvent sortieSouris(QEvent::Leave);
    QApplication::sendEvent(fenetre.findChild<TImageReactive*>(QStringLiteral("ImagePlay")), &sortieSouris);

    for (int page = 1; page <= 4; ++page) {
      fenetre.Panneau().AllerALaPage(page, 60, false, false, -1);
      ok &= Enregistrer(fenetre, sortie, QStringLiteral("page%1").arg(page));
    }
    // A disabled button: "Actualiser" on the podcast page while a request runs.
    fenetre.Panneau().AllerALaPage(1, 60, false, false, -1);
    fenetre.findChild<TImageReactive*>(QStringLiteral("ImageRetenter"))->setReactive(false);
    ok &= Enregistrer(fenetre, sortie, QStringLiteral("desactive_retenter"));
    fenetre.findChild<TImageReactive*>(QStringLiteral("ImageRetenter"))->setReactive(true);
    fenetre.Panneau().AllerALaPage(0, 60, false, false, 0);

    const char* saisons[] = {"", "hiver", "printemps", "ete", "automne"};
    for (int n = 1; n <= 4; ++n) {
      fenetre.ChangerSaison(n);
      ok &= Enregistrer(fenetre, sortie, QStringLiteral("saison%1_%2").arg(n).arg(QLatin1String(saisons[n])));
    }
    fenetre.ChangerSaison(0);

    // The gear half-way through a quarter turn, as its timer draws it.
    fenetre.findChild<TImageReactive*>(QStringLiteral("ImageRoue"))->setPicture(fenetre.Panneau().ImagesRoue(45).first);
    ok &= Enregistrer(fenetre, sortie, QStringLiteral("roue_45"));
  }
  return ok ? 0 : 1;
}
