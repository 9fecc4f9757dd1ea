/*
 * Changes the panel's page and turns the gear, each on its own timer. A press goes through
 * AppuiRoue, which starts the gear and calls AllerALaPage; that one places the controls and fills
 * changement_, Pas plays the steps and Finir settles the final state. Opening or closing the panel
 * changes the window's height, while going from one open page to another slides both pages
 * sideways. changementPage_ is held from the set-up until Finir, so a second change cannot
 * overwrite changement_ midway.
 */
#include "Panneau.h"

#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "BarrePodcast.h"
#include "ControlesFenetre.h"
#include "FicheAmpliphonie.h"
#include "Geometrie.h"
#include "Horloge.h"
#include "ImageReactive.h"
#include "Preferences.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

Roue::Bouton BoutonRoue(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return Roue::Bouton::Gauche;
    case Qt::RightButton:
      return Roue::Bouton::Droit;
    case Qt::MiddleButton:
      return Roue::Bouton::Milieu;
    default:
      return Roue::Bouton::Autre;
  }
}

// After each move the seek bar is repainted at once (it draws itself
// slowly otherwise while it slides).
void Deplacer(QWidget* c, int left) {
  c->move(left, c->y());
  if (qobject_cast<TBarrePodcast*>(c)) c->repaint();
}

}  // namespace

TPanneau::TPanneau(QWidget& fenetre, TControlesFenetre& controles, TEtatFenetre& etat, TPreferences& preferences,
                   TRappels rappels)
    : fenetre_(fenetre),
      c_(controles),
      etat_(etat),
      preferences_(preferences),
      rappels_(std::move(rappels)),
      horlogeRoue_(CreerHorloge(&fenetre, "HorlogeRoue", 30)) {
  // The handler captures this, but the timer is a child of the window: the panel must still exist
  // whenever it can fire.
  horlogeRoue_->callOnTimeout([this] { HorlogeRoueTimer(); });
  pas_.setInterval(10);
  pas_.setTimerType(Qt::PreciseTimer);
  pas_.callOnTimeout([this] { Pas(); });
}

const std::pair<QPixmap, QPixmap>& TPanneau::ImagesRoue(double angle) {
  // The bitmaps at the whole ratio of their rendering: turned and keyed on
  // their white there, with hard edges, and only then fitted to the screen's
  // ratio (a smooth scaling before the keying would leave a white halo).
  const QString normale = QString::fromLatin1(Ressources::roueOFF);
  const int echelle = Ressources::EchelleSource(normale, etat_.RatioImages);
  if (roueNormale_.isNull()) {
    roueNormale_ = QImage(Ressources::CheminEchelle(normale, echelle));
    roueSurvol_ = QImage(Ressources::CheminEchelle(QString::fromLatin1(Ressources::roueON), echelle));
  }
  // Angles are cached to the half degree: 22.5 gives key 45. Angles that round to the same key
  // share the pair drawn first.
  const int cle = qRound(angle * 2);
  auto trouve = imagesRoue_.constFind(cle);
  if (trouve != imagesRoue_.constEnd()) return *trouve;
  const QRgb blanc = qRgb(255, 255, 255);
  auto tourner = [&](const QImage& image) {
    return QPixmap::fromImage(Ressources::AjusterEchelle(
        Roue::BlancTransparent(Roue::TournerBitmap(image, blanc, angle)), echelle, etat_.RatioImages));
  };
  // The reference points into the hash, and a later insertion may move its entries: copy the
  // pixmaps before asking for another angle.
  return *imagesRoue_.insert(cle, {tourner(roueNormale_), tourner(roueSurvol_)});
}

std::optional<int> TPanneau::MarquePage(const QWidget* c) const {
  const auto trouve = marques_.constFind(c);
  if (trouve == marques_.constEnd()) return std::nullopt;
  return *trouve;
}

// An ignored press leaves everything as it was. An accepted one sets the gear turning before the
// page change is asked for, and returns true even if AllerALaPage refuses the page.
bool TPanneau::AppuiRoue(Qt::MouseButton bouton, int x) {
  const Roue::Decision d = Roue::Appuyer(pageCourante_, BoutonRoue(bouton), x, roue_.position, horlogeRoue_->isActive(),
                                         changementPage_, roue_.tag);
  if (d.ignoree) return false;
  roue_.tag = d.tag;
  roue_.tour = d.tour;
  horlogeRoue_->start();
  AllerALaPage(d.cible, 60, true, d.suivreSouris, d.sens);
  return true;
}

void TPanneau::HorlogeRoueTimer() {
  const bool encore = Roue::Tick(roue_);
  const auto& [normale, survol] = ImagesRoue(roue_.angle);
  TImageReactive* image = c_.ImageRoue;
  image->setImageNormale(normale);
  image->setImageSurvol(survol);
  // Storing the two pictures does not alter the one on display, so it is replaced here according
  // to the hover state. The last tick draws its angle too, since the timer is stopped only
  // afterwards.
  image->setPicture(image->Survole() ? survol : normale);
  if (!encore) horlogeRoue_->stop();
}

void TPanneau::MontrerSelonMarque(QWidget* c, bool pageVisee) {
  // This button ignores its mark: on its own page it follows NewsletterProposee. For the other
  // controls, having no mark counts as 0, which means shown.
  if (c == c_.NewsLetterEnvoyer && pageVisee)
    c->setVisible(etat_.NewsletterProposee);
  else
    c->setVisible(pageVisee && MarquePage(c).value_or(0) == 0);
}

void TPanneau::DonnerFocus(int page) {
  QWidget* c = c_.PagesMenu[page].focus;
  if (c && fenetre_.isVisible() && c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) c->setFocus();
}

void TPanneau::RetirerAstuce() {
  // With no tip on display the flag stays false, so the next change to a page above 1 tries again.
  if (!rappels_.RetirerAstuceRoue()) return;
  etat_.AstuceRoueVue = true;
  // A settings file that cannot be written only means the tip comes back
  // at the next start.
  preferences_.setAstuceRoueVue(true);
}

void TPanneau::AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens) {
  // Page numbers -5 to -1 also mean closing. The test below then refuses a page that is out of
  // range or already current, and any request made during a change.
  if (page >= -5 && page <= -1) page = 0;
  if (page < 0 || page > 4 || page == pageCourante_ || changementPage_) return;
  if (page > 1 && !etat_.AstuceRoueVue) RetirerAstuce();

  changementPage_ = true;
  Changement& c = changement_;
  c = Changement{};
  c.page = page;
  c.vertical = pageCourante_ == 0 || page == 0;
  c.suivreSouris = suivreSouris;
  // At least one step, which keeps the divisions by n valid: 60 ms gives 6 steps, and 5 ms gives
  // 1.
  c.n = std::max(1, duree / 10);
  c.ancienne = pageCourante_;
  const int largeur = fenetre_.width();
  const auto& pages = c_.PagesMenu;

  if (c.vertical) {
    if (pageCourante_ == 0) {
      for (int i = 1; i <= 4; ++i)
        for (QWidget* w : pages[i].controles) {
          if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->clear();
          MontrerSelonMarque(w, i == page);
          // On opening, the chosen page is put straight at its home, since only the height is
          // animated; the other pages wait hidden one window width to the right.
          w->move(i == page ? Domicile(w) : Domicile(w) + largeur, w->y());
        }
      DonnerFocus(page);
    }
    c.de = pageCourante_ == 0 ? HauteurFermee : HauteurOuverte;
    c.vers = pageCourante_ == 0 ? HauteurOuverte : HauteurFermee;
    c.topDepart = fenetre_.y();
  } else {
    c.sens = sens;
    for (QWidget* w : pages[page].controles) {
      if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->clear();
      MontrerSelonMarque(w, true);
      // The incoming page starts one width away on the side it comes from: the right when sens is
      // -1, moving left, otherwise the left.
      w->move(sens == -1 ? Domicile(w) + largeur : Domicile(w) - largeur, w->y());
    }
    // The rounded step may not add up to the full width: 500 pixels in 6 steps gives 83 each, 498
    // in all. Finir makes up the difference by putting the controls at their home.
    c.dx = Geometrie::Arrondi(static_cast<double>(largeur) / c.n) * sens;
  }

  if (pause) {
    pas_.start();
    return;
  }
  while (changementPage_) Pas();
}

void TPanneau::Pas() {
  Changement& c = changement_;
  ++c.pas;
  if (c.vertical) {
    const int largeur = fenetre_.width();
    // The height is computed from the start and not from the previous step, so rounding errors do
    // not pile up: opening in 6 steps goes 190, 213, 236 and so on to 328.
    const int hauteur = c.de + Geometrie::Arrondi(static_cast<double>(c.vers - c.de) / c.n * c.pas);
    fenetre_.setFixedSize(largeur, hauteur);
    const QPoint place = Geometrie::PlacerDansZone(fenetre_.pos(), largeur, hauteur, TFicheAmpliphonie::ZoneEcran());
    if (place.y() != fenetre_.y()) {
      // The cursor's distance from the window's top is taken before the move, so that it can be
      // put back over the same spot of the window.
      const int d = QCursor::pos().y() - fenetre_.y();
      fenetre_.move(fenetre_.x(), place.y());
      if (c.suivreSouris) QCursor::setPos(QCursor::pos().x(), place.y() + d);
    }
  } else {
    for (QWidget* w : c_.PagesMenu[c.page].controles) Deplacer(w, w->x() + c.dx);
    for (QWidget* w : c_.PagesMenu[c.ancienne].controles) Deplacer(w, w->x() + c.dx);
  }
  if (c.pas >= c.n) Finir();
}

void TPanneau::Finir() {
  pas_.stop();
  Changement& c = changement_;
  const int largeur = fenetre_.width();
  const auto& pages = c_.PagesMenu;
  if (c.vertical) {
    if (fenetre_.height() != c.vers) fenetre_.setFixedSize(largeur, c.vers);
    // The top is stored only if the animation had to move the window.
    if (fenetre_.y() != c.topDepart) preferences_.setTop(fenetre_.y());
    // The controls are hidden only once the window has shrunk, so they stay in view during the
    // closing.
    if (c.page == 0)
      for (int i = 1; i <= 4; ++i)
        for (QWidget* w : pages[i].controles) w->hide();
  } else {
    for (QWidget* w : pages[c.page].controles) Deplacer(w, Domicile(w));
    for (QWidget* w : pages[c.ancienne].controles) {
      // The outgoing page is parked exactly one width from its home, on the side it left by,
      // whatever the rounded steps added up to.
      w->move(Domicile(w) + c.sens * largeur, w->y());
      w->hide();
    }
    DonnerFocus(c.page);
  }

  if (c.ancienne == 2) c_.DediInfo->clear();
  if (c.page == 2 && etat_.NewsletterProposee)
    c_.DediInfo->setText(TexteAffiche(QStringLiteral("Clique sur \"M'inscrire\" pour\rt'abonner à notre newsletter")));
  // The new state is in place before the window is told, so PanneauChange reads the new page and
  // can itself ask for another change.
  changementPage_ = false;
  pageCourante_ = c.page;
  if (c.vertical) rappels_.PanneauChange();
}
