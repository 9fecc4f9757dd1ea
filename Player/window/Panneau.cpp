#include "Panneau.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "BarrePodcast.h"
#include "FicheAmpliphonie.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Reglages.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

Roue::Bouton BoutonRoue(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return Roue::Bouton::Gauche;
    case Qt::RightButton: return Roue::Bouton::Droit;
    case Qt::MiddleButton: return Roue::Bouton::Milieu;
    default: return Roue::Bouton::Autre;
  }
}

int MarquePage(const QWidget* c) { return c->property("HelpContext").toInt(); }
int Tag(const QWidget* c) { return c->property("Tag").toInt(); }

// After each move the seek bar is repainted at once (it draws itself
// slowly otherwise while it slides).
void Deplacer(QWidget* c, int left) {
  c->move(left, c->y());
  if (qobject_cast<TBarrePodcast*>(c)) c->repaint();
}

// Shows the gear turned by `angle` degrees: both pictures turned on white,
// white made transparent, and the one of the hover state displayed.
void ImageRoueTournee(TFicheAmpliphonie& f, double angle) {
  const QImage survol(QString::fromLatin1(Ressources::roueON));
  const QImage normale(QString::fromLatin1(Ressources::roueOFF));
  const QRgb blanc = qRgb(255, 255, 255);
  f.ImageRoue->setImageSurvol(TFicheAmpliphonie::BitmapTransparent(Roue::TournerBitmap(survol, blanc, angle)));
  f.ImageRoue->setImageNormale(TFicheAmpliphonie::BitmapTransparent(Roue::TournerBitmap(normale, blanc, angle)));
  f.ImageRoue->setPicture(f.ImageRoue->Survole() ? f.ImageRoue->ImageSurvol() : f.ImageRoue->ImageNormale());
}

}  // namespace

bool TPanneau::AppuiRoue(Qt::MouseButton bouton, int x) {
  const Roue::Decision d = Roue::Appuyer(pageCourante_, BoutonRoue(bouton), x, roue_.position,
                                         fenetre_.HorlogeRoue->isActive(), changementPage_, roue_.tag);
  if (d.ignoree) return false;
  roue_.tag = d.tag;
  roue_.tour = d.tour;
  ChangerTagHorloge(*fenetre_.HorlogeRoue, roue_.tag);
  fenetre_.HorlogeRoue->start();
  AllerALaPage(d.cible, 60, true, d.suivreSouris, d.sens);
  return true;
}

void TPanneau::HorlogeRoueTimer() {
  const bool encore = Roue::Tick(roue_);
  ImageRoueTournee(fenetre_, roue_.angle);
  ChangerTagHorloge(*fenetre_.HorlogeRoue, roue_.tag);
  if (!encore) fenetre_.HorlogeRoue->stop();
}

void TPanneau::Attendre10ms() {
  QElapsedTimer chrono;
  chrono.start();
  QEventLoop boucle;
  QTimer::singleShot(10, &boucle, &QEventLoop::quit);
  boucle.exec();
  while (chrono.elapsed() < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void TPanneau::MontrerSelonMarque(QWidget* c, bool pageVisee) {
  if (c == fenetre_.NewsLetterEnvoyer && pageVisee) c->setVisible(fenetre_.NewsletterProposee);
  else c->setVisible(pageVisee && MarquePage(c) == 0);
}

void TPanneau::DonnerFocus(int page) {
  QWidget* c = fenetre_.PagesMenu[page].focus;
  if (c && fenetre_.isVisible() && c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) c->setFocus();
}

void TPanneau::RetirerAstuce() {
  try {
    fenetre_.RetirerInfoBulleRoue();
    fenetre_.AstuceRoueVue = true;
    TIniFile(fenetre_.FichierIni()).WriteBool(kSectionGeneral, QStringLiteral("Balloon2"), true);
  } catch (...) {
  }
}

void TPanneau::AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens) {
  if (page >= -5 && page <= -1) page = 0;
  if (page < 0 || page > 4 || page == pageCourante_) return;
  if (page > 1 && !fenetre_.AstuceRoueVue && fenetre_.InfoBulleRoue()) RetirerAstuce();

  changementPage_ = true;
  const bool vertical = pageCourante_ == 0 || page == 0;
  const int n = std::max(1, duree / 10);
  const int largeur = fenetre_.width();

  if (vertical) {
    if (pageCourante_ == 0) {
      for (int i = 1; i <= 4; ++i)
        for (QWidget* c : fenetre_.PagesMenu[i].controles) {
          if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) memo->clear();
          MontrerSelonMarque(c, i == page);
          c->move(i == page ? Tag(c) : Tag(c) + largeur, c->y());
        }
      DonnerFocus(page);
    }
    const int de = pageCourante_ == 0 ? HauteurFermee : HauteurOuverte;
    const int vers = pageCourante_ == 0 ? HauteurOuverte : HauteurFermee;
    const int t0 = fenetre_.y();
    for (int r = 1; r <= n; ++r) {
      const int hauteur = de + Geometrie::Arrondi(static_cast<double>(vers - de) / n * r);
      fenetre_.setFixedSize(largeur, hauteur);
      const QPoint place = Geometrie::PlacerDansZone(fenetre_.pos(), largeur, hauteur, TFicheAmpliphonie::ZoneEcran());
      if (place.y() != fenetre_.y()) {
        const int d = QCursor::pos().y() - fenetre_.y();
        fenetre_.move(fenetre_.x(), place.y());
        if (suivreSouris) QCursor::setPos(QCursor::pos().x(), place.y() + d);
      }
      if (pause) Attendre10ms();
    }
    if (fenetre_.height() != vers) fenetre_.setFixedSize(largeur, vers);
    if (fenetre_.y() != t0) TIniFile(fenetre_.FichierIni()).WriteInteger(kSectionGeneral, QStringLiteral("Top"), fenetre_.y());
    if (page == 0)
      for (int i = 1; i <= 4; ++i)
        for (QWidget* c : fenetre_.PagesMenu[i].controles) c->hide();
  } else {
    const int q = page;
    const int o = pageCourante_;
    const int s = sens;
    for (QWidget* c : fenetre_.PagesMenu[q].controles) {
      if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) memo->clear();
      MontrerSelonMarque(c, true);
      c->move(s == -1 ? Tag(c) + largeur : Tag(c) - largeur, c->y());
    }
    const int dx = Geometrie::Arrondi(static_cast<double>(largeur) / n) * s;
    for (int k = 0; k < n; ++k) {
      for (QWidget* c : fenetre_.PagesMenu[q].controles) Deplacer(c, c->x() + dx);
      for (QWidget* c : fenetre_.PagesMenu[o].controles) Deplacer(c, c->x() + dx);
      if (pause) Attendre10ms();
    }
    for (QWidget* c : fenetre_.PagesMenu[q].controles) Deplacer(c, Tag(c));
    for (QWidget* c : fenetre_.PagesMenu[o].controles) {
      c->move(Tag(c) + s * largeur, c->y());
      c->hide();
    }
    DonnerFocus(q);
  }

  if (pageCourante_ == 2) fenetre_.DediInfo->clear();
  if (page == 2 && fenetre_.NewsletterProposee)
    fenetre_.DediInfo->setText(TexteAffiche(QStringLiteral("Clique sur \"M'inscrire\" pour\rt'abonner à notre newsletter")));
  changementPage_ = false;
  pageCourante_ = page;
  if (vertical) fenetre_.EnregistrerOptions();
}
