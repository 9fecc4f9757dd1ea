#pragma once
#include <QString>

// The update check's small state machine, free of widgets: the state of the
// timer HorlogeMiseAJour (its tag, interval and whether it runs) and of the
// label NouvelleVersion (its blink phase, text, look and visibility). The
// room keeps one TEtatMiseAJour, runs these steps on it and copies the
// result to its timer and announces the label. Pure, any thread.

inline constexpr int kIntervalleVerificationMs = 10000;    // design interval: the first check
inline constexpr int kIntervalleNouvelEssaiMs = 36000000;  // 10 hours: not newer, or failed
inline constexpr int kIntervalleAnnonceMs = 50;            // first blink step after a find
inline constexpr int kIntervalleClignotementMs = 800;      // each blink phase

// Tags of HorlogeMiseAJour.
inline constexpr int kMiseAJourNonArmee = 0;
inline constexpr int kMiseAJourVerification = 1;
inline constexpr int kMiseAJourAnnonce = 2;

struct TEtatMiseAJour {
  // HorlogeMiseAJour
  int Tag = kMiseAJourNonArmee;
  int Intervalle = kIntervalleVerificationMs;
  bool Active = false;
  // NouvelleVersion
  int Phase = 0;                  // the label's tag: 0 to 3
  QString Texte;                  // design caption until the first blink step
  bool TailleAutomatique = true;  // off from the first message on
  bool Centre = false;            // centred from the first message on
  bool Visible = false;
  QString Bulle;  // the label's hint
};

// The label's texts and the tray balloon's.
QString MessageNouvelleVersion();  // "Une nouvelle version est disponible !"
QString MessageTelechargement();   // "Clique ici pour la télécharger !"
QString BulleNouvelleVersion(const QString& texteVersion);
QString TitreBulleMiseAJour();  // the program's name

// Addresses on the station server whose base address is given (no final
// "/"): the version file and the download page.
QString AdresseFichierVersion(const QString& base);
QString LienTelechargement(const QString& base);

// The state at window creation.
TEtatMiseAJour EtatMiseAJourInitial();

// The end of a directory attempt (FinAnnuaire): the first one arms the check
// (tag 0 becomes 1 and the timer runs); later ones change nothing.
void ArmerMiseAJour(TEtatMiseAJour& etat);

// One tick of HorlogeMiseAJour. The timer stops; tag 1 answers true: the
// version request must start now (the timer stays off until its end, see
// FinVerification); tag 2 runs one blink step (phases 1, 2, 3, 0, ...:
// first message, empty, second message, empty; the label shown, 800 ms, the
// timer running again); any other tag does nothing more.
bool HorlogeMiseAJourTimer(TEtatMiseAJour& etat);

// The version request could not be started: the timer runs again with its
// interval, so the next tick tries again.
void EchecLancementVerification(TEtatMiseAJour& etat);

// The end of a version request, in every case. Newer version found: tag 2,
// 50 ms, the label's hint names the version; otherwise the next check in 10
// hours. The timer runs again.
void FinVerification(TEtatMiseAJour& etat, bool trouvee, const QString& texteVersion);
