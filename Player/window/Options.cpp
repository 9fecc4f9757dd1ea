// The options page: its three boxes, the labels that toggle them, the
// start-up entry, the live stream reopened with its new buffer, and the
// balloon that tells what the buffer option did.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>

#include "ALHintBalloon.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "UniteSon.h"

namespace {
constexpr int kDureeTamponParDefautMs = 5000;
constexpr int kDureeBulleMs = 2000;
}  // namespace

void TFicheAmpliphonie::LabelOption11MouseDown(QLabel* label, Qt::MouseButton bouton) {
  if (bouton != Qt::LeftButton) return;
  auto* boite = qobject_cast<TCaseACocher*>(label->buddy());
  if (!boite || !boite->isEnabled()) return;
  boite->setChecked(!boite->isChecked());
  OptionsClick(boite);
}

void TFicheAmpliphonie::OptionsClick(QObject* sender) {
  if (sender == c_.Option12) {
    // Failures are silent: the next start shows the entry's real state.
    if (c_.Option12->isChecked())
      TBureau::CreerEntreeDemarrage();
    else
      QFile::remove(TBureau::FichierEntreeDemarrage());
  }
  EnregistrerOptions();
  if (sender != c_.Option15) return;

  son_->DefinirTampon(!c_.Option15->isChecked(), etat_.DureeTampon);
  // The live stream open (playing or muted) is reopened with the new buffer,
  // silently, and comes back as it was.
  // A podcast keeps playing: its buffer is not the live stream's.
  const bool podcast =
      lecture_->Mode() == TModeLecture::PodcastEnCours || lecture_->Mode() == TModeLecture::PodcastEnPause;
  if (c_.ImageStop->Reactive() && !podcast)
    lecture_->RelancerDirect(c_.ImagePause->isHidden(), !(QApplication::keyboardModifiers() & Qt::ShiftModifier));
  BulleOption15();
}

void TFicheAmpliphonie::BulleOption15() {
  QString texte;
  if (c_.Option15->isChecked()) {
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
