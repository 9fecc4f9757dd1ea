// What the sound unit and the station link still ask of the window through
// their interfaces, handed on to the rooms that own it.
#include <QLabel>
#include <QTimer>

#include "Annuaire.h"
#include "Bureau.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "Newsletter.h"

// Passes each call on the window straight to the room object that does the work, with hardly any
// logic or state of its own. The room pointers are filled in by CreerPieces, so these methods
// depend on it having run. Only bureau_ and annuaire_ are tested for null here, answering false or
// an empty list; the other calls need their room to exist.
bool TFicheAmpliphonie::ApplicationCachee() const { return bureau_ && bureau_->ApplicationCachee(); }
void TFicheAmpliphonie::EtiquetteErreurConnexion(int tag) { c_.ErreurConnexion->setProperty("Tag", tag); }
void TFicheAmpliphonie::LegendeNombreConnectes(const QString& legende) { connectes_->AfficherNombre(legende); }
// The timer is looked up by object name under lecture_ at each call, so the name given there and
// the one here must change together.
bool TFicheAmpliphonie::HorlogeErreurConnexionActive() const {
  return lecture_->findChild<QTimer*>(QStringLiteral("HorlogeErreurConnexion"))->isActive();
}
// No timer is touched here: true becomes a finished connection reported to the playback room with
// both arguments false, and false has no effect.
void TFicheAmpliphonie::ActiverHorlogeErreurConnexion(bool active) {
  if (active) lecture_->SurConnexionTerminee(false, false);
}
void TFicheAmpliphonie::IntervalleHorlogeCheckConnectes(int ms) { connectes_->ChangerIntervalle(ms); }
void TFicheAmpliphonie::ActiverHorlogePodcast(bool) {}
void TFicheAmpliphonie::ReinitialiserBarrePodcast() { lecteurPodcasts_->SurPodcastFerme(); }
void TFicheAmpliphonie::PreparerBarrePodcast(int maximumSecondes) { lecteurPodcasts_->SurPodcastOuvert(maximumSecondes); }
void TFicheAmpliphonie::PositionBarrePodcast(int secondes) { lecteurPodcasts_->SurPodcastPosition(secondes); }
bool TFicheAmpliphonie::RelanceSilencieuse() const { return lecture_->RelanceSilencieuse(); }
bool TFicheAmpliphonie::RelanceEnMuet() const { return lecture_->RelanceEnMuet(); }
QStringList TFicheAmpliphonie::ListeAdresses() const { return annuaire_ ? annuaire_->ListeAdresses : QStringList(); }
QStringList TFicheAmpliphonie::ListeAdressesSecours() const {
  return annuaire_ ? annuaire_->ListeAdressesSecours : QStringList();
}
// Ends in the same call as IntervalleHorlogeCheckConnectes, so the last caller of either one sets
// the interval.
void TFicheAmpliphonie::ChangerIntervalleCheckConnectes(int millisecondes) {
  connectes_->ChangerIntervalle(millisecondes);
}
void TFicheAmpliphonie::ReinitialiserConnectes() { connectes_->Reinitialiser(); }
void TFicheAmpliphonie::AfficherNombreConnectes(const QString& texte) { connectes_->AfficherNombre(texte); }
void TFicheAmpliphonie::AfficherMessage(const QString& valeur) { connectes_->AfficherMessage(valeur); }
void TFicheAmpliphonie::AppliquerModeDedicace(int mode) { dedicaces_->AppliquerModeDedicace(mode); }
void TFicheAmpliphonie::AppliquerNewsletter(const QString& valeur) { newsletter_->AppliquerNewsletter(valeur); }
void TFicheAmpliphonie::RemplirListePodcasts() {
  lecteurPodcasts_->RemplirListePodcasts(document_->Podcasts, document_->DatePodcasts);
}
// The reference is to a child of miseAJour_, found by object name; it stays owned by that room and
// must not be deleted or kept beyond it.
QTimer& TFicheAmpliphonie::HorlogeMiseAJour() {
  return *miseAJour_->findChild<QTimer*>(QStringLiteral("HorlogeMiseAJour"));
}
void TFicheAmpliphonie::ChangerRetenterReactive(bool reactive) { c_.ImageRetenter->setReactive(reactive); }
