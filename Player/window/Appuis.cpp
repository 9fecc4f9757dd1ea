// The press dispatcher: one table of rules, each a control (or any drag
// surface), the buttons it answers and the room slot it runs. The first rule
// that matches a press runs; the table is built once the controls exist.
#include <QCursor>
#include <QLabel>
#include <QTimer>

#include "Annuaire.h"
#include "Connectes.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "Outils.h"
#include "Panneau.h"
#include "PodcastData.h"

namespace {

// The station's site, without its trailing "/".
QString Site() {
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);
  return site;
}

}  // namespace

void TFicheAmpliphonie::PreparerReglesAppui() {
  constexpr bool kGauche = true;
  constexpr bool kTousBoutons = false;
  reglesAppui_ = {
      {c_.ImagePodcastInfo, kGauche,
       [this](const TAppui&) {
         const TPodcastData* choisi = lecteurPodcasts_->PodcastChoisi();
         if (choisi && !choisi->UrlSite.isEmpty()) OuvrirAdresse(Site() + u'/' + choisi->UrlSite);
       }},
      // The knob centred on the pressed point, then the press handed over to
      // the knob: moving on with the button held drags it.
      {c_.ImageBarreVolume, kGauche,
       [this](const TAppui& a) {
         ChangerVolume(VolumeDepuisPosition(c_.ImageBarreVolume->x() + a.X - 9), false);
         SaisirBoutonVolume(a.Souris);
       }},
      // Any drag surface (no control named): the window follows the mouse.
      {nullptr, kGauche,
       [this](const TAppui& a) {
         souris_.DecalageSouris = a.Souris - pos();
         souris_.SourisAuClic = a.Souris;
         souris_.PositionAuClic = pos();
         souris_.EtatDeplacement = 1;
       }},
      // Not a drag surface: the hosts' message carries a link.
      {c_.NombreConnectes, kGauche, [this](const TAppui&) { OuvrirAdresse(connectes_->MessageEnCours().Lien); }},
      {c_.ImageFermer, kGauche, [this](const TAppui&) { Fermer(); }},
      {c_.ImageReduire, kGauche, [this](const TAppui&) { Reduire(); }},
      {c_.ImageContacts, kGauche,
       [this](const TAppui&) {
         if (!panneau_->ChangementPage() && PageCourante() != 2) panneau_->AppuiRoue(Qt::LeftButton, -2);
       }},
      {c_.ImageChat, kGauche,
       [this](const TAppui&) { OuvrirAdresse(Site() + QStringLiteral("/~antenne/redirection.php?id=chat")); }},
      {c_.ErreurConnexion, kGauche,
       [this](const TAppui&) { OuvrirAdresse(Site() + QStringLiteral("/~antenne/redirection.php?id=help")); }},
      {c_.ImageLeSon, kGauche,
       [this](const TAppui& a) {
         OuvrirAdresse(a.X == -1 ? Site() : Site() + QStringLiteral("/~antenne/redirection.php?id=groupe"));
       }},
      {c_.ImageVolume, kGauche, [this](const TAppui& a) { SaisirBoutonVolume(a.Souris); }},
      {c_.ImageVolumePlus, kGauche, [this](const TAppui&) { ChangerVolume(volume_ + 5, false); }},
      {c_.ImageVolumeMoins, kGauche, [this](const TAppui&) { ChangerVolume(volume_ - 5, false); }},
      {c_.ImagePodcastPlay, kGauche,
       [this](const TAppui&) {
         if (lecteurPodcasts_->PodcastChoisi()) lecture_->CommandePodcast();
       }},
      {c_.ImageRetenter, kGauche, [this](const TAppui&) { annuaire_->DemanderAnnuaire(true); }},
      // Shift held tries the addresses in random order.
      {c_.ImagePlay, kGauche, [this](const TAppui& a) { lecture_->Play(!(a.Etat & Qt::ShiftModifier)); }},
      {c_.ImageStop, kGauche, [this](const TAppui&) { lecture_->Stop(); }},
      {c_.ImagePause, kGauche, [this](const TAppui&) { lecture_->Pause(false); }},
      {c_.ImagePodcastPause, kGauche, [this](const TAppui&) { lecture_->Pause(true); }},
      {c_.ImageSiteAuteur, kTousBoutons, [this](const TAppui&) { OuvrirAdresse(SiteAuteur()); }},
      {c_.ImageOptions, kGauche,
       [this](const TAppui& a) {
         if (!panneau_->ChangementPage() && PageCourante() != 0 && !panneau_->RoueTourne())
           panneau_->AppuiRoue(Qt::MiddleButton, a.X);
       }},
      {c_.ImageRoue, kTousBoutons, [this](const TAppui& a) { panneau_->AppuiRoue(a.Bouton, a.X); }},
  };
}

void TFicheAmpliphonie::ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat,
                                               int x, int y) {
  horlogeDeplacement_->stop();  // any press stops a glide
  // Where the cursor was at the press, on the screen.
  auto* controle = qobject_cast<QWidget*>(sender);
  const TAppui appui{sender, bouton, etat, x, y, controle ? controle->mapToGlobal(QPoint(x, y)) : QCursor::pos()};
  for (const TRegleAppui& regle : reglesAppui_) {
    if (regle.GaucheSeulement && bouton != Qt::LeftButton) continue;
    if (regle.Controle ? sender != regle.Controle : !SurfaceDeDeplacement(sender)) continue;
    regle.Action(appui);
    return;
  }
}

void TFicheAmpliphonie::SaisirBoutonVolume(QPoint souris) {
  souris_.SourisAuClic = souris;
  souris_.PositionAuClic.setX(c_.ImageVolume->x());
  souris_.EtatVolumeSouris = 1;
}
