// The text balloon: its builder and the component call that shows one.
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include "ALHintBalloon.h"
#include "DispositionBulle.h"
#include "ParametresBulle.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

const QColor kCouleurBulle(255, 255, 225);

// "Tahoma" 8 points at 96 dots per inch, drawn with the bundled DejaVu Sans.
QFont PoliceBulle(bool grasse) {
  QString famille = Ressources::EnregistrerPolices().DejaVu;
  if (famille.isEmpty()) famille = QStringLiteral("DejaVu Sans");
  QFont police(famille);
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  police.setPixelSize(11);
  police.setBold(grasse);
  return police;
}

// For sizes the panel cannot do without: a missing or unreadable value throws
// ExceptionParamsBulle, carrying the parameter's name.
int Entier(const QStringList& elements, const QString& nom) {
  const std::optional<int> valeur = EntierParam(elements, nom);
  if (!valeur) throw ExceptionParamsBulle(nom);
  return *valeur;
}

QLabel* Etiquette(QWidget* parent, const QString& nom, const QString& texte, bool grasse) {
  auto* etiquette = new QLabel(parent);
  etiquette->setObjectName(nom);
  // Markup in a title or text is shown as typed, not interpreted.
  etiquette->setTextFormat(Qt::PlainText);
  etiquette->setFont(PoliceBulle(grasse));
  etiquette->setText(TexteAffiche(texte));
  return etiquette;
}

}  // namespace

// Builds the panel from Params in three steps: create the labels and take their sizes, let
// DisposerTexteBulle work out the rectangles, then place the labels, in a scroll area if the
// layout asks for one.
void TALHintBalloon::BuildTextPanel() {
  const QStringList elements = SeparerParams(Params);
  TMesuresTexteBulle mesures;
  // All three sizes are read before any label is created, so a bad parameter throws with no
  // half-built panel behind it.
  mesures.LargeurPreferee = Entier(elements, QStringLiteral("MainPanelBestWidth"));
  mesures.Maximum = QSize(Entier(elements, QStringLiteral("MainPanelMaxWidth")),
                          Entier(elements, QStringLiteral("MainPanelMaxHeight")));

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kCouleurBulle);
  palette.setColor(QPalette::Base, kCouleurBulle);
  palette.setColor(QPalette::Button, kCouleurBulle);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setFont(PoliceBulle(false));

  QLabel* icone = nullptr;
  // Drawn for the screen's pixel ratio, as the window's pictures are.
  const QPixmap image = QPixmap::fromImage(Ressources::ImageEcran(
      Ressources::CheminIconeBulle(ValeurParam(elements, QStringLiteral("IconeResName"))), devicePixelRatioF()));
  if (!image.isNull()) {
    icone = new QLabel(MainPanel);
    icone->setObjectName(QStringLiteral("Icone"));
    icone->setPixmap(image);
    icone->setAttribute(Qt::WA_TranslucentBackground);
    // Layout works in logical pixels: a picture 64 pixels wide at a ratio of 2 counts as 32.
    mesures.Icone = image.deviceIndependentSize().toSize();
  }
  QLabel* titre = nullptr;
  const QString texteTitre = ValeurParam(elements, QStringLiteral("Title"));
  // Without a title no label is made, and the layout sees the default size in mesures.Titre.
  if (!texteTitre.isEmpty()) {
    titre = Etiquette(MainPanel, QStringLiteral("Titre"), texteTitre, true);
    mesures.Titre = titre->sizeHint();
  }
  QLabel* texte = Etiquette(MainPanel, QStringLiteral("Texte"), ValeurParam(elements, QStringLiteral("Text")), false);
  texte->setWordWrap(true);
  texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Measured as the label draws it (the same word wrapping, no margins).
  const QFontMetrics metriques(texte->font());
  const QString contenuTexte = texte->text();
  // The layout hands in a width and gets back the height of the text wrapped at it. The
  // rectangle's height, 1 << 24, is only a bound far above what a balloon's text needs. The flags
  // must stay those of the label, or the measured lines would differ from the drawn ones.
  const TDispositionTexteBulle d = DisposerTexteBulle(mesures, [&](int largeur) {
    return metriques
        .boundingRect(QRect(0, 0, largeur, 1 << 24), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, contenuTexte)
        .height();
  });

  // The parent the labels end up on: the panel itself, or the scrolled content.
  QWidget* support = MainPanel;
  if (d.Defilement) {
    auto* boite = new QScrollArea(MainPanel);
    boite->setObjectName(QStringLiteral("Defilement"));
    boite->setFrameShape(QFrame::NoFrame);
    boite->setGeometry(QRect(QPoint(0, 0), d.Panneau));
    boite->setPalette(palette);
    boite->viewport()->setAutoFillBackground(true);
    boite->verticalScrollBar()->setPalette(palette);
    boite->horizontalScrollBar()->setPalette(palette);
    // Created without a parent; setWidget below hands it to the scroll area.
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("Contenu"));
    contenu->setAutoFillBackground(true);
    // The scroll area does not resize its widget by default, so the content keeps this size and
    // can exceed the visible part.
    contenu->resize(d.Contenu);
    boite->setWidget(contenu);
    support = contenu;
  }
  if (icone) {
    // The labels were born on MainPanel to be measured. They move before they are placed, because
    // the geometry is relative to the parent.
    icone->setParent(support);
    icone->setGeometry(d.Icone);
  }
  if (titre) {
    titre->setParent(support);
    titre->setGeometry(d.Titre);
  }
  texte->setParent(support);
  texte->setGeometry(d.Texte);
  // The visible size, which is also the scroll area's when there is one.
  MainPanel->resize(d.Panneau);
}

// Packs its arguments into Params and lets PopBalloon run BuildTextPanel through the callback. The
// result is nullptr when the balloon was not shown, so callers must test it.
TALHintBalloon* TALHintBalloonControl::PopTextBalloon(quint8 Kind, const QString& Title, const QString& Text,
                                                      int BestWidth, int X, int Y, QWidget* Control, int Position) {
  auto* bulle = new TALHintBalloon(AnimationPossible);
  bulle->setPrendreLeFocus(PrendreLeFocus);
  DernierBalloon = bulle;
  static const char* const kIcones[] = {"INFO", "ERROR", "WARNING"};
  // Kind is tested before it indexes the table of three: 1 gives "ERROR", 3 and above an empty
  // name.
  const QString icone = Kind < 3 ? QString::fromLatin1(kIcones[Kind]) : QString();
  // JoindreParams quotes each element, so a semicolon or an apostrophe in the title or text comes
  // back intact from SeparerParams.
  bulle->Params = JoindreParams({QStringLiteral("IconeResName=") + icone, QStringLiteral("Title=") + Title,
                                 QStringLiteral("Text=") + Text,
                                 QStringLiteral("MainPanelBestWidth=") + QString::number(BestWidth)});
  const bool montree = bulle->PopBalloon([](TALHintBalloon& b) { b.BuildTextPanel(); }, X, Y, Control, Duration,
                                         Position, AnimationType, AnimationSpeed);
  return montree ? bulle : nullptr;
}
