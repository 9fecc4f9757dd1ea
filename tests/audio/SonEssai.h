#pragma once
// What the audio tests need around a sound unit: a journal of its signals
// and waits that serve the event loop (the fades and the titles run on it).
#include <QElapsedTimer>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <ostream>

#include "ApplicationQt.h"
#include "LatenceBoucle.h"
#include "UniteSon.h"

// gtest shows texts as text.
inline void PrintTo(const QString& texte, std::ostream* sortie) { *sortie << '"' << texte.toStdString() << '"'; }

namespace amp::test {

// Every signal of a sound unit, in the order it came, one line each:
// "Occupe(1)", "Visible(0)", "Legende(Connexion...\r(tentative 1/2))",
// "Terminee(1,0)", "Erreur(1)", "Ouvert(11)", "Position(0)", "Ferme",
// "Titre(artiste|titre)", "Pause", "Arret", "EnCours(1)", "Lance(1)".
class JournalSon {
 public:
  explicit JournalSon(TUniteSon& son) {
    auto note = [this](const QString& ligne) { lignes << ligne; };
    QObject::connect(&son, &TUniteSon::Occupe, &son, [note](bool b) { note(QStringLiteral("Occupe(%1)").arg(b)); });
    QObject::connect(&son, &TUniteSon::ErreurConnexionVisible, &son,
                     [note](bool b) { note(QStringLiteral("Visible(%1)").arg(b)); });
    QObject::connect(&son, &TUniteSon::LegendeErreurConnexion, &son,
                     [note](const QString& l) { note(QStringLiteral("Legende(%1)").arg(l)); });
    QObject::connect(&son, &TUniteSon::ConnexionTerminee, &son, [note](bool reussie, bool silencieuse) {
      note(QStringLiteral("Terminee(%1,%2)").arg(reussie).arg(silencieuse));
    });
    QObject::connect(&son, &TUniteSon::ErreurConnexionChange, &son,
                     [note](bool b) { note(QStringLiteral("Erreur(%1)").arg(b)); });
    QObject::connect(&son, &TUniteSon::PodcastOuvert, &son,
                     [note](int s) { note(QStringLiteral("Ouvert(%1)").arg(s)); });
    QObject::connect(&son, &TUniteSon::PodcastPosition, &son,
                     [note](int s) { note(QStringLiteral("Position(%1)").arg(s)); });
    QObject::connect(&son, &TUniteSon::PodcastFerme, &son, [note] { note(QStringLiteral("Ferme")); });
    QObject::connect(&son, &TUniteSon::TitreChange, &son, [note](const TMusiqueEnCours& m) {
      note(QStringLiteral("Titre(%1|%2)").arg(m.Artiste, m.Titre));
    });
    QObject::connect(&son, &TUniteSon::PauseTerminee, &son, [note] { note(QStringLiteral("Pause")); });
    QObject::connect(&son, &TUniteSon::ArretTermine, &son, [note] { note(QStringLiteral("Arret")); });
    QObject::connect(&son, &TUniteSon::ConnexionEnCoursChange, &son,
                     [note](bool b) { note(QStringLiteral("EnCours(%1)").arg(b)); });
    QObject::connect(&son, &TUniteSon::PodcastLance, &son,
                     [note](bool b) { note(QStringLiteral("Lance(%1)").arg(b)); });
  }

  // The lines that start with `debut`, in order.
  QStringList filtre(const QString& debut) const {
    QStringList r;
    for (const QString& l : lignes)
      if (l.startsWith(debut)) r << l;
    return r;
  }

  QStringList lignes;
};

// Polls the condition while serving the thread's events, at most ms milliseconds.
template <typename F>
bool attendreEnServant(F condition, int ms) {
  return QTest::qWaitFor(condition, ms);
}

// Connecter, then serves the event loop until ConnexionTerminee, at most ms
// milliseconds: whether it came.
inline bool ConnecterEtAttendre(TUniteSon& son, bool ordreFixe, int ms = 30000) {
  QSignalSpy fin(&son, &TUniteSon::ConnexionTerminee);
  son.Connecter(ordreFixe);
  return fin.count() > 0 || fin.wait(ms);
}

// JouerPodcast (which opens off this thread), then serves the event loop
// until its outcome, PodcastLance, at most ms milliseconds: whether the
// podcast plays.
inline bool JouerPodcastEtAttendre(TUniteSon& son, const QString& adresse, int ms = 30000) {
  QSignalSpy lance(&son, &TUniteSon::PodcastLance);
  son.JouerPodcast(adresse);
  if (lance.isEmpty() && !lance.wait(ms)) return false;
  return lance.last().at(0).toBool();
}

// Until the unit's current ramp has ended.
inline bool attendreFinFondu(const TUniteSon& son, int ms = 3000) {
  return attendreEnServant([&] { return !son.FonduEnCours(); }, ms);
}

}  // namespace amp::test
