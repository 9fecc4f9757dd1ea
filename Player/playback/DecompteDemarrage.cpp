/*
 * Counts down in the tray tip, then announces that the connection is due.
 * DemarrageAutomatique(true) starts the timer, whose ticks show the seconds left and take one off.
 * The tick that finds 0 sets occupe_ and emits Echeance; the timer runs on, but its ticks do
 * nothing until Rearmer.
 */
#include "DecompteDemarrage.h"

#include <utility>

#include "Horloge.h"
#include "Noms.h"

QString AstuceProgramme(const QString& version) {
  const QString nom = QString::fromUtf8(kNomProgramme);
  return version.isEmpty() ? nom : nom + u' ' + version;
}

QString AstuceDecompte(const QString& version, int secondes) {
  // The plural starts at 2: "2 secondes", but "1 seconde".
  return AstuceProgramme(version) + QStringLiteral("\r\r") +
         QStringLiteral("Connexion automatique dans %1 seconde").arg(secondes) +
         (secondes > 1 ? QStringLiteral("s") : QString()) + QStringLiteral("\rClique sur l'icône pour annuler");
}

TDecompteDemarrage::TDecompteDemarrage(std::function<QPoint()> positionSouris, QObject* parent)
    : QObject(parent),
      positionSouris_(std::move(positionSouris)),
      horlogeDemarrageAutomatique_(CreerHorloge(this, "HorlogeDemarrageAutomatique", kIntervalleHorlogeParDefautMs)) {
  setObjectName(QStringLiteral("DecompteDemarrage"));
  connect(horlogeDemarrageAutomatique_, &QTimer::timeout, this, &TDecompteDemarrage::HorlogeDemarrageAutomatiqueTimer);
}

bool TDecompteDemarrage::EnCours() const { return horlogeDemarrageAutomatique_->isActive(); }

void TDecompteDemarrage::DefinirVersion(const QString& version) { version_ = version; }

void TDecompteDemarrage::DefinirNuit(bool nuit, const QPoint& positionSourisDemarrage) {
  nuit_ = nuit;
  positionSourisDemarrage_ = positionSourisDemarrage;
}

void TDecompteDemarrage::DemarrageAutomatique(bool lancer) {
  if (lancer) {
    compteARebours_ = kSecondes;
    Q_EMIT AnimationIconeChange(true);
    Q_EMIT DecompteChange(true);
    horlogeDemarrageAutomatique_->start();
    // The first tick runs at once, so by day the tip reads 60 without a second's delay; later
    // ticks show 59 down to 1, and the next, 60 seconds after the start, finds 0.
    HorlogeDemarrageAutomatiqueTimer();
    return;
  }
  // TLecture also calls this when a stream plays: with no countdown running, the tip and the
  // directory are left alone.
  if (!horlogeDemarrageAutomatique_->isActive()) return;
  Q_EMIT AnimationIconeChange(false);
  horlogeDemarrageAutomatique_->stop();
  Q_EMIT AstuceIconeChange(AstuceProgramme(version_));
  Q_EMIT DecompteChange(false);
  Q_EMIT AnnuaireDemande(false);
}

// The timer is not touched: if it still runs, its next counting tick shows 60.
void TDecompteDemarrage::Rearmer() {
  compteARebours_ = kSecondes;
  occupe_ = false;
}

void TDecompteDemarrage::HorlogeDemarrageAutomatiqueTimer() {
  if (occupe_) return;
  // At night the count waits for the mouse to move: nobody may be there.
  if (nuit_ && positionSouris_ && positionSouris_() == positionSourisDemarrage_) return;
  if (compteARebours_ != 0) {
    Q_EMIT AstuceIconeChange(AstuceDecompte(version_, compteARebours_));
    --compteARebours_;
    return;
  }
  occupe_ = true;  // before the signals: until Rearmer, whenever it comes
  Q_EMIT AstuceIconeChange(AstuceProgramme(version_));
  Q_EMIT AnnuaireDemande(false);
  Q_EMIT Echeance();
}
