// Minimising to the notification area, restoring, and closing the window
// with its confirmation.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPropertyAnimation>
#include <QTimer>

#include "Bureau.h"
#include "FicheAmpliphonie.h"
#include "Lecture.h"
#include "MyDialogs.h"
#include "Noms.h"
#include "Outils.h"
#include "Preferences.h"

namespace {
constexpr int kFonduMs = 250;
}

void TFicheAmpliphonie::Fondre(std::function<void()> ensuite) {
  // Fading needs a compositing manager; without one the window goes at once.
  if (!AnimationPossible() || !isVisible()) {
    ensuite();
    return;
  }
  if (fondu_) fondu_->stop();
  fondu_ = new QPropertyAnimation(this, "windowOpacity", this);
  fondu_->setDuration(kFonduMs);
  fondu_->setStartValue(windowOpacity());
  fondu_->setEndValue(0.0);
  connect(fondu_, &QPropertyAnimation::finished, this, [this, ensuite = std::move(ensuite)] {
    ensuite();
    setWindowOpacity(1.0);  // for the next showing
  });
  fondu_->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFicheAmpliphonie::Reduire() {
  if (fondu_ || bureau_->ApplicationCachee()) return;
  Fondre([this] { bureau_->Reduire(); });
}

void TFicheAmpliphonie::Ouvrir() {
  if (fondu_) fondu_->stop();
  setWindowOpacity(1.0);
  bureau_->Ouvrir();
  raise();
  activateWindow();
}

void TFicheAmpliphonie::Fermer() {
  if (preferences_.ConfirmationFermeture()) {
    MenuQuitterClick();
    return;
  }
  if (dialogueFermeture_) {
    dialogueFermeture_->raise();
    dialogueFermeture_->activateWindow();
    return;
  }
  // Shown without a nested event loop: the answer comes back through
  // `finished`.
  QCheckBox* nePlusDemander = nullptr;
  std::unique_ptr<TDialogueMessage> dialogue =
      PreparerDialogueDontAsk(QStringLiteral("Fermeture de ") + QString::fromUtf8(kNomProgramme),
                              QStringLiteral("\rEs-tu sûr(e) de vouloir fermer le logiciel ?"),
                              TMsgDlgType::mtConfirmation, TMsgDlgButtons(mbOK) | mbCancel, mrNone, 0, &nePlusDemander);
  dialogue->setParent(this, dialogue->windowFlags());
  dialogue->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialogue.get(), &QDialog::finished, this, [this, nePlusDemander](int reponse) {
    if (reponse != mrOk) return;  // Cancel stores nothing, ticked or not
    if (nePlusDemander->isChecked()) preferences_.setConfirmationFermeture(true);
    // Once the dialog has gone.
    QTimer::singleShot(0, this, &TFicheAmpliphonie::MenuQuitterClick);
  });
  dialogueFermeture_ = dialogue.get();
  dialogue.release()->open();
}

void TFicheAmpliphonie::MenuQuitterClick() { close(); }

void TFicheAmpliphonie::FormCloseQuery(QCloseEvent* e) {
  bureau_->Fermer();
  if (!fermetureFondue_ && AnimationPossible() && isVisible()) {
    // The close goes on once the window has faded out.
    e->ignore();
    if (fondu_) return;
    Fondre([this] {
      fermetureFondue_ = true;
      close();
    });
    return;
  }
  e->accept();
}

void TFicheAmpliphonie::FormDestroy() {
  // A window that goes while dragged gives the cursor back.
  horlogeDeplacement_->stop();
  CacherCurseur(false);
  if (dialogueFermeture_) delete dialogueFermeture_;
}

void TFicheAmpliphonie::OuvrirAdresse(const QString& adresse) { Executer(adresse, QString(), QString(), 1); }
