// The window's input and drawing: presses on the skin turned into the rooms'
// slots (the press dispatcher), and what the rooms announce put on screen.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Annuaire.h"
#include "BarrePodcast.h"
#include "Bureau.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "Outils.h"
#include "Panneau.h"
#include "Ressources.h"
#include "Texte.h"
#include "UniteSon.h"

#include <functional>

namespace {

QString Duree(int secondes) {
  return QStringLiteral("%1:%2:%3")
      .arg(secondes / 3600, 2, 10, QLatin1Char('0'))
      .arg(secondes / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(secondes % 60, 2, 10, QLatin1Char('0'));
}

// A podcast picture hidden keeps its page mark at 1, so that the page slide
// leaves it hidden; shown, at 0.
void MontrerMarque(QWidget* c, bool montre) {
  c->setProperty("HelpContext", montre ? 0 : 1);
  c->setVisible(montre);
}

// The window sees every key before its controls do: a key of its table is
// taken, any other goes on to the control (and to its parents, each seen here
// again with the same answer).
class TApercuClavier : public QObject {
 public:
  TApercuClavier(QWidget* fenetre, std::function<bool(int, Qt::KeyboardModifiers)> touche)
      : QObject(fenetre), fenetre_(fenetre), touche_(std::move(touche)) {}

  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !objet->isWidgetType()) return false;
    if (static_cast<QWidget*>(objet)->window() != fenetre_) return false;
    const auto* touche = static_cast<QKeyEvent*>(e);
    return touche_(touche->key(), touche->modifiers());
  }

 private:
  QWidget* fenetre_;
  std::function<bool(int, Qt::KeyboardModifiers)> touche_;
};

}  // namespace

void TFicheAmpliphonie::InstallerApercuClavier() {
  qApp->installEventFilter(
      new TApercuClavier(this, [this](int touche, Qt::KeyboardModifiers m) { return Touche(touche, m); }));
}

void TFicheAmpliphonie::ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat,
                                               int x, int y) {
  c_.HorlogeDeplacement->stop();  // any press stops a glide
  const bool gauche = bouton == Qt::LeftButton;
  // Where the cursor was at the press, on the screen.
  auto* controle = qobject_cast<QWidget*>(sender);
  const QPoint souris = controle ? controle->mapToGlobal(QPoint(x, y)) : QCursor::pos();
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);

  // The rules in their order: the first that matches applies.
  if (sender == c_.ImagePodcastInfo && gauche && podcastChoisi_ && !urlSitePodcast_.isEmpty()) {
    OuvrirAdresse(site + u'/' + urlSitePodcast_);
  } else if (sender == c_.ImageBarreVolume && gauche) {
    // The knob centred on the pressed point, then the press handed over to
    // the knob: moving on with the button held drags it.
    ChangerVolume(VolumeDepuisPosition(c_.ImageBarreVolume->x() + x - 9), false);
    SaisirBoutonVolume(souris);
  } else if (gauche && SurfaceDeDeplacement(sender)) {
    souris_.DecalageSouris = souris - pos();
    souris_.SourisAuClic = souris;
    souris_.PositionAuClic = pos();
    souris_.EtatDeplacement = 1;
  } else if (sender == c_.NombreConnectes && gauche) {
    // While it carries a web address its tag is not -1.
    const QString adresse = c_.NombreConnectes->property("Adresse").toString();
    if (!adresse.isEmpty()) OuvrirAdresse(adresse);
  } else if (sender == c_.ImageFermer && gauche) {
    Fermer();
  } else if (sender == c_.ImageReduire && gauche) {
    Reduire();
  } else if (sender == c_.ImageContacts && gauche) {
    if (!panneau_->ChangementPage() && PageCourante() != 2) panneau_->AppuiRoue(Qt::LeftButton, -2);
  } else if (sender == c_.ImageChat && gauche) {
    OuvrirAdresse(site + QStringLiteral("/~antenne/redirection.php?id=chat"));
  } else if (sender == c_.ErreurConnexion && gauche) {
    OuvrirAdresse(site + QStringLiteral("/~antenne/redirection.php?id=help"));
  } else if (sender == c_.ImageLeSon && gauche) {
    OuvrirAdresse(x == -1 ? site : site + QStringLiteral("/~antenne/redirection.php?id=groupe"));
  } else if (sender == c_.ImageVolume && gauche) {
    SaisirBoutonVolume(souris);
  } else if (sender == c_.ImageVolumePlus && gauche) {
    ChangerVolume(volume_ + 5, false);
  } else if (sender == c_.ImageVolumeMoins && gauche) {
    ChangerVolume(volume_ - 5, false);
  } else if (sender == c_.ImagePodcastPlay && gauche) {
    if (podcastChoisi_) lecture_->CommandePodcast();
  } else if (sender == c_.ImageRetenter && gauche) {
    annuaire_->DemanderAnnuaire(true);
  } else if (sender == c_.ImagePlay && gauche) {
    // Shift held tries the addresses in random order.
    lecture_->Play(!(etat & Qt::ShiftModifier));
  } else if (sender == c_.ImageStop && gauche) {
    lecture_->Stop();
  } else if ((sender == c_.ImagePause || sender == c_.ImagePodcastPause) && gauche) {
    lecture_->Pause(sender == c_.ImagePodcastPause);
  } else if (sender == c_.ImageSiteAuteur) {
    OuvrirAdresse(SiteAuteur());
  } else if (sender == c_.ImageOptions && gauche) {
    if (!panneau_->ChangementPage() && PageCourante() != 0 && !c_.HorlogeRoue->isActive())
      panneau_->AppuiRoue(Qt::MiddleButton, x);
  } else if (sender == c_.ImageRoue) {
    panneau_->AppuiRoue(bouton, x);
  }
  (void)y;
}

void TFicheAmpliphonie::SaisirBoutonVolume(QPoint souris) {
  souris_.SourisAuClic = souris;
  souris_.PositionAuClic.setX(c_.ImageVolume->x());
  souris_.EtatVolumeSouris = 1;
}

void TFicheAmpliphonie::DefinirPodcastChoisi(bool choisi, const QString& urlSite) {
  podcastChoisi_ = choisi;
  urlSitePodcast_ = urlSite;
}

bool TFicheAmpliphonie::Touche(int touche, Qt::KeyboardModifiers modificateurs) {
  const Qt::KeyboardModifiers m = modificateurs & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                   Qt::MetaModifier);
  auto appui = [this](QObject* image) { ImageReactiveMouseDown(image, Qt::LeftButton, Qt::NoModifier, -1, -1); };
  if (touche == Qt::Key_Escape && m == Qt::NoModifier) {
    Reduire();
  } else if (touche == Qt::Key_E && (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::AltModifier))) {
    OuvrirFichierReglages(fichierIni_);
  } else if (touche == Qt::Key_P && (m & Qt::ControlModifier)) {
    MenuPlayPauseClick();
  } else if (touche == Qt::Key_S && m == Qt::ControlModifier) {
    MenuStopClick();
  } else if (touche == Qt::Key_O && m == Qt::AltModifier) {
    panneau_->AppuiRoue(Qt::LeftButton, -1);
  } else if (touche == Qt::Key_C && m == Qt::AltModifier) {
    appui(c_.ImageOptions);
  } else if (touche == Qt::Key_Right && m == Qt::AltModifier) {
    appui(c_.ImageVolumePlus);
  } else if (touche == Qt::Key_Left && m == Qt::AltModifier) {
    appui(c_.ImageVolumeMoins);
  } else if ((touche == Qt::Key_F4 || touche == Qt::Key_Space) && m == Qt::AltModifier) {
    Reduire();  // Alt + F4 minimises: only the close commands end the program
  } else if (touche == Qt::Key_Space && m == Qt::NoModifier && PageCourante() == 1 && podcastChoisi_) {
    appui(son_->PodcastEnCours() ? static_cast<QObject*>(c_.ImagePodcastPause) : c_.ImagePodcastPlay);
  } else {
    return false;
  }
  return true;
}

void TFicheAmpliphonie::MenuStopClick() {
  const bool podcast = lecture_->Mode() == TModeLecture::PodcastEnCours ||
                       lecture_->Mode() == TModeLecture::PodcastEnPause;
  if ((!c_.ImageStop->isHidden() && c_.ImageStop->Reactive()) || podcast) lecture_->Stop();
}

void TFicheAmpliphonie::MenuPlayPauseClick() {
  const bool podcast = lecture_->Mode() == TModeLecture::PodcastEnCours ||
                       lecture_->Mode() == TModeLecture::PodcastEnPause;
  QList<TImageReactive*> ordre;
  if (podcast) ordre << c_.ImagePodcastPause << c_.ImagePodcastPlay;
  ordre << c_.ImagePlay << c_.ImagePause;
  for (TImageReactive* image : ordre)
    if (!image->isHidden() && image->Reactive()) {
      ImageReactiveMouseDown(image, Qt::LeftButton, QApplication::keyboardModifiers(), -1, -1);
      return;
    }
}

void TFicheAmpliphonie::AfficherModeLecture(TModeLecture mode) {
  auto menu = [this](const QString& lecture, int imageLecture, const QString& arret) {
    c_.MenuPlayPause->setText(lecture);
    c_.MenuPlayPause->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[imageLecture])));
    c_.MenuStop->setText(arret);
  };
  const QString radio = QStringLiteral("Arrêter la radio");
  const QString podcast = QStringLiteral("Arrêter le podcast");
  switch (mode) {
    case TModeLecture::DirectEnCours:
      c_.ImagePlay->hide();
      c_.Spectre->show();
      c_.ImagePause->show();
      c_.ImagePause->setReactive(true);
      menu(QStringLiteral("Pause (muet)"), 2, radio);
      break;
    case TModeLecture::PodcastEnCours:
      MontrerMarque(c_.ImagePodcastPlay, false);
      MontrerMarque(c_.ImagePodcastPause, true);
      c_.ImagePodcastPause->setReactive(true);
      c_.Spectre->show();
      menu(QStringLiteral("Pause (podcast)"), 2, podcast);
      break;
    case TModeLecture::DirectMuet:
      c_.Spectre->hide();
      c_.ImagePause->hide();
      c_.ImagePlay->show();
      menu(QStringLiteral("Ecouter en direct"), 1, radio);
      break;
    case TModeLecture::PodcastEnPause:
      c_.Spectre->hide();
      MontrerMarque(c_.ImagePodcastPause, false);
      MontrerMarque(c_.ImagePodcastPlay, true);
      menu(QStringLiteral("Ecouter le podcast"), 1, podcast);
      break;
    case TModeLecture::Arrete:
      menu(QStringLiteral("Ecouter en direct"), 1, QStringLiteral("Arrêter"));
      c_.MenuStop->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[5])));
      c_.MenuStop->setEnabled(false);
      c_.ImageStop->setReactive(false);
      c_.ImageStop->setCurseur(Ressources::CurseurProgramme(Ressources::CurseurNormal));
      c_.ImagePause->hide();
      MontrerMarque(c_.ImagePodcastPause, false);
      c_.ImagePlay->show();
      return;
  }
  c_.MenuStop->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[3])));
  c_.MenuStop->setEnabled(true);
  c_.ImageStop->setReactive(true);
  c_.ImageStop->setCurseur(Ressources::CurseurProgramme(Ressources::CurseurClic));
}

void TFicheAmpliphonie::AfficherTitreArtiste(const QString& titre, const QString& artiste) {
  c_.Titre->setText(TexteAffiche(titre));
  c_.Titre->adjustSize();
  c_.Artiste->setText(TexteAffiche(artiste));
  c_.Artiste->adjustSize();
}

void TFicheAmpliphonie::MontrerNombreConnectes(const QString& texte) {
  c_.NombreConnectes->setText(TexteAffiche(texte));
}

void TFicheAmpliphonie::MontrerMessage(const QString& message) {
  c_.NombreConnectes->setText(TexteAffiche(message));
}

void TFicheAmpliphonie::AfficherErreurConnexion(bool visible) { c_.ErreurConnexion->setVisible(visible); }

void TFicheAmpliphonie::LegendeErreurConnexion(const QString& legende) {
  // The sound unit tries its addresses without returning to the event loop:
  // the caption is painted at once.
  c_.ErreurConnexion->setText(TexteAffiche(legende));
  c_.ErreurConnexion->repaint();
}

void TFicheAmpliphonie::EtiquetteErreurConnexion(int tag) { c_.ErreurConnexion->setProperty("Tag", tag); }

void TFicheAmpliphonie::CurseurOccupe(bool occupe) {
  // Hidden in the notification area, the listener sees no cursor of ours.
  if (occupe && bureau_->ApplicationCachee()) return;
  if (occupe) QApplication::setOverrideCursor(Ressources::CurseurProgramme(Ressources::CurseurOccupe));
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TFicheAmpliphonie::PreparerBarre(int maximumSecondes) {
  c_.Podcast_Barre->MiseAJour = 1;
  c_.Podcast_Barre->setMaximum(maximumSecondes);
  c_.Podcast_Barre->setValue(0);
  c_.Podcast_Barre->setEnabled(maximumSecondes > 0);
  c_.Podcast_Barre->MiseAJour = 0;
  c_.Podcast_Position->setText(Duree(0));
  c_.Podcast_Fin->setText(Duree(maximumSecondes));
}

void TFicheAmpliphonie::PlacerBarre(int secondes) {
  c_.Podcast_Barre->MiseAJour = 1;
  c_.Podcast_Barre->setValue(secondes);
  c_.Podcast_Barre->MiseAJour = 0;
  c_.Podcast_Position->setText(Duree(secondes));
}

void TFicheAmpliphonie::AfficherModeDedicace(int mode) {
  // 0 the mail mode, 1 the password mode; anything else closes the box.
  const bool ouverte = mode == 0 || mode == 1;
  c_.DediTitre->setText(TexteAffiche(ouverte ? QStringLiteral("Envoie ta dédicace !")
                                             : QStringLiteral("Dédicaces désactivées")));
  c_.DediTitre->adjustSize();
  c_.DediEdit2->setEchoMode(mode == 1 ? QLineEdit::Password : QLineEdit::Normal);
  for (QWidget* c : c_.PagesMenu[2].controles)
    if (c != c_.DediTitre) c->setEnabled(ouverte && (c != c_.NewsLetterEnvoyer || etat_.NewsletterProposee));
}

void TFicheAmpliphonie::AfficherNewsletter(bool proposee) {
  etat_.NewsletterProposee = proposee;
  c_.NewsLetterEnvoyer->setVisible(proposee && PageCourante() == 2);
}
