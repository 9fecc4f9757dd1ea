// The label NombreConnectes on screen: the listener count, the hosts'
// message, and the hover of a message with a link; and the window shown or
// hidden, which decides whether the spectrum is drawn.
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <functional>

#include "Connectes.h"
#include "Defilement.h"
#include "FicheAmpliphonie.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

// Calls back on the events it is given of the object it watches.
class TFiltreEvenements : public QObject {
 public:
  TFiltreEvenements(QObject* surveille, std::function<void(QEvent::Type)> rappel)
      : QObject(surveille), rappel_(std::move(rappel)) {
    surveille->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    rappel_(e->type());
    return false;
  }

 private:
  std::function<void(QEvent::Type)> rappel_;
};

void Colorer(QLabel* etiquette, const QColor& couleur) {
  QPalette palette = etiquette->palette();
  palette.setColor(QPalette::WindowText, couleur);
  etiquette->setPalette(palette);
}

void Aligner(QLabel* etiquette, Qt::Alignment horizontal) {
  etiquette->setAlignment((etiquette->alignment() & ~Qt::AlignHorizontal_Mask) | horizontal);
}

}  // namespace

void TFicheAmpliphonie::AfficherReinitialisationConnectes() {
  QLabel* l = c_.NombreConnectes;
  l->setText(QString());
  l->setGeometry(225, l->y(), 130, l->height());
  Colorer(l, QColor(255, 255, 0));
  l->unsetCursor();
  // Right-aligned first, then centred, so that the label always repaints.
  Aligner(l, Qt::AlignRight);
  Aligner(l, Qt::AlignHCenter);
  l->setToolTip(QString());
}

void TFicheAmpliphonie::MontrerNombreConnectes(const QString& texte) {
  c_.NombreConnectes->setText(TexteAffiche(texte));
}

void TFicheAmpliphonie::MontrerMessage(const TAffichageMessage& affichage) {
  QLabel* l = c_.NombreConnectes;
  l->setGeometry(affichage.Gauche, l->y(), affichage.Largeur, l->height());
  Aligner(l, affichage.Alignement);
  l->setText(TexteAffiche(affichage.Legende));
  Colorer(l, affichage.Couleur);
  l->setToolTip(TexteInfoBulle(affichage.Astuce));
  if (affichage.CurseurClic)
    l->setCursor(CurseurPeau(Ressources::CurseurClic));
  else
    l->unsetCursor();
}

void TFicheAmpliphonie::ColorerNombreConnectes(const QColor& couleur) { Colorer(c_.NombreConnectes, couleur); }

void TFicheAmpliphonie::SurveillerAffichage() {
  // Hovering matters only for a message with a link; the room knows.
  MarquerFiltre(new TFiltreEvenements(c_.NombreConnectes, [this](QEvent::Type type) {
    if (type == QEvent::Enter) connectes_->SurvolMessage(true);
    if (type == QEvent::Leave) connectes_->SurvolMessage(false);
  }));
  // Hidden in the notification area or minimised, the spectrum is disabled
  // and painted no more; playback learns it, so that its watchdog reads the
  // levels itself. (Guarded: the window hides as it goes, its children going
  // with it.)
  const QPointer<TLecture> lecture = lecture_;
  const QPointer<QWidget> spectre = c_.Spectre;
  MarquerFiltre(new TFiltreEvenements(this, [this, lecture, spectre](QEvent::Type type) {
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowStateChange) return;
    const bool visible = type != QEvent::Hide && isVisible() && !isMinimized();
    if (!visible && spectre) spectre->setEnabled(false);
    if (lecture) lecture->DefinirSpectreActif(visible);
  }));
}
