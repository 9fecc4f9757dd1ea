// The options page: its four boxes, the labels that toggle them, and the
// balloon that tells what the buffer option did. Each box shows the state its
// room announces (the start-up entry: the desktop room; the others: the
// preferences) and a click hands the new state to that room; the live stream
// is reopened with its new buffer as the playback room's state says.
#include <QApplication>
#include <QLabel>
#include <QLocale>

#include "ALHintBalloon.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "FicheAmpliphonie.h"
#include "Lecture.h"
#include "Preferences.h"
#include "UniteSon.h"

namespace {
constexpr int kDureeTamponParDefautMs = 5000;
constexpr int kDureeBulleMs = 2000;
}  // namespace

void TFicheAmpliphonie::RelierOptions() {
  using P = TPreferences;
  TPreferences* p = &preferences_;
  connect(bureau_, &TBureau::EntreeDemarrageChange, c_.Option12, &TCaseACocher::setChecked);
  connect(p, &P::ConnexionAutomatiqueChange, c_.Option13, &TCaseACocher::setChecked);
  connect(p, &P::EnDirectChange, c_.Option15, &TCaseACocher::setChecked);
  connect(p, &P::NotificationsChange, c_.OptionNotifications, &TCaseACocher::setChecked);
  c_.OptionNotifications->setChecked(p->Notifications());
  connect(c_.Option12, &QAbstractButton::clicked, bureau_, &TBureau::DefinirEntreeDemarrage);
  connect(c_.Option13, &QAbstractButton::clicked, p, &P::setConnexionAutomatique);
  connect(c_.Option15, &QAbstractButton::clicked, p, &P::setEnDirect);
  connect(c_.OptionNotifications, &QAbstractButton::clicked, p, &P::setNotifications);
  // Then the options are stored together, and the buffer option does its part.
  for (TCaseACocher* boite : {c_.Option12, c_.Option13, c_.Option15, c_.OptionNotifications})
    connect(boite, &QAbstractButton::clicked, this, &TFicheAmpliphonie::EnregistrerOptions);
  connect(c_.Option15, &QAbstractButton::clicked, this, &TFicheAmpliphonie::Option15Click);
}

void TFicheAmpliphonie::LabelOption11MouseDown(QLabel* label, Qt::MouseButton bouton) {
  if (bouton != Qt::LeftButton) return;
  // A click on the label is a click on its box (nothing when it is disabled).
  if (auto* boite = qobject_cast<TCaseACocher*>(label->buddy())) boite->click();
}

void TFicheAmpliphonie::Option15Click() {
  son_->DefinirTampon(!preferences_.EnDirect(), etat_.DureeTampon);
  // The live stream open (playing or muted) is reopened with the new buffer,
  // silently, and comes back as it was: muted when the room shows no pause
  // picture (muted, or reopened muted). A podcast keeps playing: its buffer
  // is not the live stream's.
  const TModeLecture mode = lecture_->Mode();
  if (mode == TModeLecture::DirectEnCours || mode == TModeLecture::DirectMuet)
    lecture_->RelancerDirect(!lecture_->Affichage().PauseVisible,
                             !(QApplication::keyboardModifiers() & Qt::ShiftModifier));
  BulleOption15();
}

void TFicheAmpliphonie::BulleOption15() {
  QString texte;
  if (preferences_.EnDirect()) {
    texte = QStringLiteral("Décoche cette case en cas de micro-coupures.");
  } else if (etat_.DureeTampon != kDureeTamponParDefautMs) {
    // The seconds in their shortest form, with the listener's decimal
    // separator.
    texte = QStringLiteral("Mémoire tampon initialisée à ") +
            QLocale().toString(etat_.DureeTampon / 1000.0, 'g', QLocale::FloatingPointShortest) + QStringLiteral(" s.");
  } else {
    return;
  }
  c_.LeBalloonHint->Duration = kDureeBulleMs;
  c_.LeBalloonHint->PopTextBalloon(0, QStringLiteral("Information"), texte, 400, 10, 10, c_.Option15, BelowLeft);
}
