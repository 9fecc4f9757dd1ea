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
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "Ressources.h"
#include "Texte.h"
#include "TitreArtiste.h"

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

// The label's place and width, held fixed: a scroll step then changes its
// caption alone, with no relayout of the window.
void Placer(QLabel* etiquette, int gauche, int largeur) {
  etiquette->setFixedSize(largeur, etiquette->height());
  etiquette->move(gauche, etiquette->y());
}

}  // namespace

void TFicheAmpliphonie::AfficherReinitialisationConnectes() {
  QLabel* l = c_.NombreConnectes;
  l->setText(QString());
  Placer(l, 225, 130);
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
  Placer(l, affichage.Gauche, affichage.Largeur);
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
  // (Guarded: the window hides as it goes, its children going with it, and
  // the rooms given by the application may be gone first.)
  MarquerFiltre(new TFiltreEvenements(this, [this, lecteurs = LecteursAffichage()](QEvent::Type type) {
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowStateChange) return;
    lecteurs.Annoncer(type != QEvent::Hide && isVisible() && !isMinimized());
  }));
}

void TFicheAmpliphonie::AnnoncerAffichage(bool montree) { LecteursAffichage().Annoncer(montree); }

TFicheAmpliphonie::TLecteursAffichage TFicheAmpliphonie::LecteursAffichage() const {
  return {c_.Spectre, lecture_, titreArtiste_, connectes_, lecteurPodcasts_};
}

void TFicheAmpliphonie::TLecteursAffichage::Annoncer(bool montree) const {
  // Hidden in the notification area or minimised, the spectrum is disabled
  // and painted no more; playback learns it, so that its watchdog reads the
  // levels itself. The tickers wait where they stand.
  if (!montree && Spectre) Spectre->setEnabled(false);
  if (Lecture) Lecture->DefinirSpectreActif(montree);
  if (Titre) Titre->DefinirFenetreMontree(montree);
  if (Connectes) Connectes->DefinirFenetreMontree(montree);
  if (Podcasts) Podcasts->DefinirFenetreMontree(montree);
}
