#include "TitreArtiste.h"

#include "Horloge.h"
#include "SonTitre.h"

TTitreArtiste::TTitreArtiste(ISonTitre& son, const QFont& police, const QString& baseInfoBulle, const IHorloge& horloge,
                             QObject* parent)
    : QObject(parent),
      son_(son),
      horloge_(horloge),
      police_(police),
      baseInfoBulle_(baseInfoBulle),
      horlogeAfficheTitreArtiste_(CreerHorloge(this, "HorlogeAfficheTitreArtiste", 500)),
      horlogeTitreArtisteDefilant_(CreerHorloge(this, "HorlogeTitreArtisteDefilant", 150)),
      infoBulle_(baseInfoBulle) {
  setObjectName(QStringLiteral("TitreArtiste"));
  connect(horlogeAfficheTitreArtiste_, &QTimer::timeout, this, &TTitreArtiste::AfficherTitreArtiste);
  connect(horlogeTitreArtisteDefilant_, &QTimer::timeout, this, &TTitreArtiste::HorlogeTitreArtisteDefilantTimer);
}

void TTitreArtiste::Demarrer() {
  demarre_ = true;
  horlogeAfficheTitreArtiste_->start();
}

void TTitreArtiste::SurTitreChange(const QString& titre, const QString& artiste) {
  titre_ = titre;
  artiste_ = artiste;
  // Laid out at once, not at the next tick: the title shows as it comes.
  AfficherTitreArtiste();
}

void TTitreArtiste::AfficherTitreArtiste() {
  horlogeAfficheTitreArtiste_->stop();
  const bool podcast = son_.PodcastEnCours();
  if (podcast) artiste_ = ArtistePodcast(son_.Muet());
  const QColor couleur = CouleurTitre(podcast, horloge_.TicksMs());
  // Hidden, the pulse is not drawn: the colour comes back with the window.
  if (montree_ && couleur != couleur_) {
    couleur_ = couleur;
    Q_EMIT CouleurChange(couleur_);
  }
  switch (ActionTitre(son_.FluxAudio() != 0, page_.ArtisteAffiche, page_.TitreAffiche, artiste_, titre_)) {
    case TActionTitre::MiseEnPage:
      repos_ = false;
      Appliquer(MiseEnPageTitre(artiste_, titre_, podcast, baseInfoBulle_, police_, Bande));
      break;
    case TActionTitre::CouleurSeule:
      break;
    case TActionTitre::Repos:
      // A silent reconnection closes the stream for a moment: the lines,
      // the tip and the copy menu hold until it has ended.
      if (relanceSilencieuse_) break;
      titre_.clear();
      artiste_.clear();
      if (!repos_) {
        repos_ = true;
        Appliquer(MiseEnPageRepos(baseInfoBulle_));
        Q_EMIT MusiqueEnCoursVidee();
      }
      ChangerInfoBulle(baseInfoBulle_);
      break;
  }
  if (demarre_) horlogeAfficheTitreArtiste_->start();
}

void TTitreArtiste::Appliquer(const TMiseEnPageTitre& page) {
  page_ = page;
  legendeTitre_ = page_.Titre.Legende;
  legendeArtiste_ = page_.Artiste.Legende;
  // The first scroll step is already in the captions.
  SuivreDefilement();
  Q_EMIT MiseEnPageChange(page_);
  ChangerInfoBulle(page_.InfoBulle);
}

void TTitreArtiste::ChangerInfoBulle(const QString& infoBulle) {
  infoBulle_ = infoBulle;
  // The start-up countdown writes its own tip meanwhile; the display's comes
  // back when it ends.
  if (decompteEnCours_ || infoBulle_ == infoBulleAnnoncee_) return;
  infoBulleAnnoncee_ = infoBulle_;
  Q_EMIT InfoBulleChange(infoBulle_);
}

void TTitreArtiste::DefinirDecompteEnCours(bool enCours) {
  decompteEnCours_ = enCours;
  // Whatever the countdown wrote is replaced by the display's tip.
  infoBulleAnnoncee_.clear();
  if (!enCours) ChangerInfoBulle(infoBulle_);
}

void TTitreArtiste::SuivreDefilement() {
  if (page_.DefilementActif && montree_)
    horlogeTitreArtisteDefilant_->start();
  else
    horlogeTitreArtisteDefilant_->stop();
}

void TTitreArtiste::DefinirFenetreMontree(bool montree) {
  if (montree == montree_) return;
  montree_ = montree;
  // The lines go on from the step they showed.
  SuivreDefilement();
  if (montree_) {
    const QColor couleur = CouleurTitre(son_.PodcastEnCours(), horloge_.TicksMs());
    if (couleur != couleur_) {
      couleur_ = couleur;
      Q_EMIT CouleurChange(couleur_);
    }
  }
}

void TTitreArtiste::DefinirRelance(bool silencieuse, bool) {
  if (silencieuse == relanceSilencieuse_) return;
  relanceSilencieuse_ = silencieuse;
  // Its end shows the outcome at once.
  if (!relanceSilencieuse_) AfficherTitreArtiste();
}

void TTitreArtiste::HorlogeTitreArtisteDefilantTimer() {
  const TLegendesDefilantes legendes =
      PasTitreArtisteDefilant(page_.Titre.Defilement, PoliceALaTaille(police_, page_.Titre.TaillePixels),
                              page_.Artiste.Defilement, PoliceALaTaille(police_, page_.Artiste.TaillePixels));
  if (legendes.Titre) {
    legendeTitre_ = *legendes.Titre;
    Q_EMIT LegendeTitreChange(legendeTitre_);
  }
  if (legendes.Artiste) {
    legendeArtiste_ = *legendes.Artiste;
    Q_EMIT LegendeArtisteChange(legendeArtiste_);
  }
}

std::optional<QString> TTitreArtiste::TexteACopier() const {
  if (legendeTitre_.isEmpty() && legendeArtiste_.isEmpty()) return std::nullopt;
  return TexteInfos(artiste_, titre_);
}
