// The window's answers to the mouse, driven by real input events: the press
// dispatcher's rules and their order, the volume bar, the drag, throw and
// glide, and the application-wide hook.
#include "Annuaire.h"
#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "ComportementEssai.h"
#include "Connectes.h"
#include "EtiquetteErreur.h"
#include "LecteurPodcasts.h"

namespace {

using amp::test::G;
using Comportement = amp::test::Comportement;

// --- the press dispatcher

struct CasAppui {
  const char* controle;
  Qt::MouseButton bouton;
  int tag;              // the label's tag before the press, as its room makes it (99: left as it is)
  const char* adresse;  // what the browser receives after the site's address (""
                        // none; "!": the maker's site)
  bool deplace;         // the press starts a drag of the window
};

TEST_F(Comportement, LesReglesDuDispatcheurDansLeurOrdre) {
  const CasAppui cas[] = {
      {"ImageChat", Qt::LeftButton, 99, "/~antenne/redirection.php?id=chat", false},
      {"ImageChat", Qt::RightButton, 99, "", false},
      {"ImageLeSon", Qt::LeftButton, 99, "/~antenne/redirection.php?id=groupe", false},
      {"ImageSiteAuteur", Qt::RightButton, 99, "!", false},
      // A label showing an error opens the help; passive, it is a drag surface
      // first.
      {"ErreurConnexion", Qt::LeftButton, 2, "/~antenne/redirection.php?id=help", false},
      {"ErreurConnexion", Qt::LeftButton, -1, "", true},
      {"ErreurConnexion", Qt::RightButton, -1, "", false},
      // The listener count with a web address opens it; passive, it drags.
      {"NombreConnectes", Qt::LeftButton, 0, "/page-des-auditeurs", false},
      {"NombreConnectes", Qt::LeftButton, -1, "", true},
      {"Titre", Qt::LeftButton, 99, "", true},
      {"ImageLogo", Qt::LeftButton, 99, "", true},
      {"ImageFond", Qt::LeftButton, 99, "", true},
      {"ImageFond", Qt::RightButton, 99, "", false},
      // A page's label is passive whatever its tag (which holds its home place).
      {"AProposCree", Qt::LeftButton, 99, "", true},
      // No podcast chosen: the podcast page is not opened.
      {"ImagePodcastInfo", Qt::LeftButton, 99, "", false},
  };
  for (const CasAppui& c : cas) {
    SCOPED_TRACE(std::string(c.controle) + " " + std::to_string(c.bouton) + " tag " + std::to_string(c.tag));
    TFicheAmpliphonie& f = Montrer();
    navigateur_.Adresses.clear();
    QWidget* cible = C(c.controle);
    cible->show();
    // The connection label shows an error once a connection failed; the
    // listener count carries a link with a hosts' message that has one.
    if (QLatin1String(c.controle) == QLatin1String("ErreurConnexion") && c.tag >= 0)
      Lecture()->findChild<TEtiquetteErreur*>()->Clignoter();
    if (QLatin1String(c.controle) == QLatin1String("NombreConnectes") && c.tag == 0)
      f.findChild<TConnectes*>()->AfficherMessage(QStringLiteral("Passe sur ") + Site() +
                                                  QStringLiteral("/page-des-auditeurs ce soir"));
    const QPoint avant = f.pos();
    QTest::mousePress(cible, c.bouton, {}, QPoint(3, 3));
    // A drag moves the window on the second move, never on the first.
    QTest::mouseMove(cible, QPoint(4, 4));
    EXPECT_EQ(f.pos(), avant);
    QTest::mouseMove(cible, QPoint(3 + 30, 3 + 20));
    QTest::mouseRelease(cible, c.bouton, {}, cible->mapFromGlobal(f.mapToGlobal(QPoint())) + QPoint(0, 0));
    EXPECT_EQ(f.pos() != avant, c.deplace);
    const QString attendue =
        QString::fromLatin1(c.adresse) == QLatin1String("!")
            ? SiteAuteur()
            : (QString::fromLatin1(c.adresse).isEmpty() ? QString() : Site() + QString::fromLatin1(c.adresse));
    EXPECT_EQ(navigateur_.Adresses, attendue.isEmpty() ? QStringList() : QStringList{QUrl(attendue).toString()});
  }
}

// Each zone of the skin reaches its room's slot, with its button only: what
// the rooms announce and the window shows after one press.
struct CasZone {
  const char* controle;
  Qt::MouseButton bouton;
  const char* effet;  // "" nothing
};

TEST_F(Comportement, ChaqueZoneMeneASonCreneauAvecSonBoutonSeulement) {
  const CasZone cas[] = {
      {"ImagePlay", Qt::LeftButton, "connexion"},
      {"ImagePlay", Qt::RightButton, ""},
      {"ImagePause", Qt::LeftButton, "pause"},
      {"ImagePause", Qt::MiddleButton, ""},
      {"ImagePodcastPause", Qt::LeftButton, "pause"},
      {"ImageStop", Qt::LeftButton, "arret"},
      {"ImageStop", Qt::RightButton, ""},
      {"ImageRetenter", Qt::LeftButton, "annuaire"},
      {"ImageRetenter", Qt::RightButton, ""},
      {"ImageVolumePlus", Qt::LeftButton, "volume 55"},
      {"ImageVolumeMoins", Qt::LeftButton, "volume 45"},
      {"ImageVolumeMoins", Qt::RightButton, ""},
      {"ImageBarreVolume", Qt::LeftButton, "volume 0"},  // at its left end
      {"ImageBarreVolume", Qt::RightButton, ""},
      {"ImageReduire", Qt::LeftButton, "reduite"},
      {"ImageReduire", Qt::RightButton, ""},
      {"ImageFermer", Qt::LeftButton, "question"},
      {"ImageFermer", Qt::RightButton, ""},
      {"ImageContacts", Qt::LeftButton, "page 2"},
      {"ImageContacts", Qt::RightButton, ""},
      {"ImageRoue", Qt::LeftButton, "page 1"},
      {"ImageOptions", Qt::LeftButton, ""},      // the panel is closed already
      {"ImagePodcastPlay", Qt::LeftButton, ""},  // no podcast chosen
  };
  for (const CasZone& c : cas) {
    SCOPED_TRACE(std::string(c.controle) + " " + std::to_string(c.bouton));
    // Each press from the same start: the panel closed, no connection of its own.
    Ini().EraseSection(G);
    SansConnexionAutomatique();
    TFicheAmpliphonie& f = Montrer();
    auto* annuaire = f.findChild<TAnnuaire*>();
    ASSERT_NE(annuaire, nullptr);
    // The start's own directory request has ended: a new one is this press's.
    AMP_ATTENDRE_VRAI(!annuaire->DemandeEnCours(), 10000);
    f.ChangerVolume(50, false);
    QStringList effets;
    QObject::connect(Lecture(), &TLecture::ConnexionDemandee, &f, [&] { effets << QStringLiteral("connexion"); });
    QObject::connect(Lecture(), &TLecture::PauseDemandee, &f, [&] { effets << QStringLiteral("pause"); });
    QObject::connect(Lecture(), &TLecture::ArretDemande, &f, [&] { effets << QStringLiteral("arret"); });
    QObject::connect(annuaire, &TAnnuaire::RetenterReactiveChange, &f, [&](bool reactive) {
      if (!reactive) effets << QStringLiteral("annuaire");
    });
    QWidget* cible = C(c.controle);
    cible->show();
    if (auto* image = qobject_cast<TImageReactive*>(cible)) image->setReactive(true);
    // The bar at its left end; any other zone at its centre.
    const bool barre = QLatin1String(c.controle) == QLatin1String("ImageBarreVolume");
    QTest::mouseClick(cible, c.bouton, {}, barre ? QPoint(0, 3) : cible->rect().center());
    AMP_ATTENDRE_VRAI(!f.Panneau().ChangementPage() && !f.Panneau().RoueTourne(), 10000);
    if (f.Volume() != 50) effets << QStringLiteral("volume %1").arg(f.Volume());
    if (C<TBureau>("Bureau")->ApplicationCachee()) effets << QStringLiteral("reduite");
    if (f.findChild<TDialogueMessage*>()) effets << QStringLiteral("question");
    if (f.PageCourante() != 0) effets << QStringLiteral("page %1").arg(f.PageCourante());
    EXPECT_EQ(effets.join(u' '), QString::fromLatin1(c.effet));
  }
}

TEST_F(Comportement, LesContactsMenentALaPageDesDedicacesEtLesOptionsFermentLePanneau) {
  TFicheAmpliphonie& f = Montrer();
  auto attendre = [&] {
    AMP_ATTENDRE_VRAI(!f.Panneau().ChangementPage() && !C<QTimer>("HorlogeRoue")->isActive(), 10000);
  };
  QTest::mouseClick(Image("ImageContacts"), Qt::LeftButton);
  attendre();
  EXPECT_EQ(f.PageCourante(), 2);
  // Already there: a second press changes nothing.
  QTest::mouseClick(Image("ImageContacts"), Qt::LeftButton);
  attendre();
  EXPECT_EQ(f.PageCourante(), 2);
  QTest::mouseClick(Image("ImageOptions"), Qt::RightButton);
  attendre();
  EXPECT_EQ(f.PageCourante(), 2);
  QTest::mouseClick(Image("ImageOptions"), Qt::LeftButton);
  attendre();
  EXPECT_EQ(f.PageCourante(), 0);
}

TEST_F(Comportement, LeBoutonDInformationOuvreLaPageDuPodcastChoisi) {
  TFicheAmpliphonie& f = Montrer();
  auto* podcasts = f.findChild<TLecteurPodcasts*>();
  TPodcastData choisi;
  choisi.Cle = QStringLiteral("n12");
  choisi.UrlAudio = QStringLiteral("podcasts/n12.mp3");
  choisi.UrlSite = QStringLiteral("podcasts/n12.html");
  podcasts->ChoisirPodcast(choisi);
  Image("ImagePodcastInfo")->show();
  QTest::mouseClick(Image("ImagePodcastInfo"), Qt::LeftButton);
  EXPECT_EQ(navigateur_.Adresses, QStringList{QUrl(Site() + QStringLiteral("/podcasts/n12.html")).toString()});
  // Chosen but without a page: nothing.
  choisi.Cle = QStringLiteral("n13");
  choisi.UrlSite.clear();
  podcasts->ChoisirPodcast(choisi);
  QTest::mouseClick(Image("ImagePodcastInfo"), Qt::LeftButton);
  EXPECT_EQ(navigateur_.Adresses.size(), 1);
}

TEST_F(Comportement, LesCommandesDeLecturePartentDesImages) {
  SansConnexionAutomatique();
  TFicheAmpliphonie& f = Montrer();
  TLecture* lecture = Lecture();
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  QSignalSpy pauses(lecture, &TLecture::PauseDemandee);
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);
  QTest::mouseClick(Image("ImagePlay"), Qt::LeftButton);
  // The picture takes presses again once the connection's outcome is known
  // (no address answers here).
  AMP_ATTENDRE_VRAI(Image("ImagePlay")->Reactive(), 10000);
  QTest::mouseClick(Image("ImagePlay"), Qt::LeftButton, Qt::ShiftModifier);
  AMP_ATTENDRE_VRAI(Image("ImagePlay")->Reactive(), 10000);
  QTest::mouseClick(Image("ImagePlay"), Qt::RightButton);
  ASSERT_EQ(connexions.size(), 2);
  EXPECT_TRUE(connexions[0][0].toBool());   // the addresses in their order
  EXPECT_FALSE(connexions[1][0].toBool());  // Shift held: in random order
  for (const char* nom : {"ImagePause", "ImageStop"}) {
    Image(nom)->show();
    Image(nom)->setReactive(true);
    QTest::mouseClick(Image(nom), Qt::LeftButton);
  }
  EXPECT_EQ(pauses.size(), 1);
  EXPECT_EQ(arrets.size(), 1);
  (void)f;
}

TEST_F(Comportement, UnAppuiArreteLaGlisseEtLesBoutonsDeVolumeSArretentAuxBornes) {
  TFicheAmpliphonie& f = Montrer();
  struct Cas {
    int depart;
    const char* bouton;
    int attendu;
  };
  const Cas cas[] = {{50, "ImageVolumePlus", 55},  {98, "ImageVolumePlus", 100}, {100, "ImageVolumePlus", 100},
                     {50, "ImageVolumeMoins", 45}, {3, "ImageVolumeMoins", 0},   {0, "ImageVolumeMoins", 0}};
  for (const Cas& c : cas) {
    f.ChangerVolume(c.depart, false);
    Glisse()->start(1000);
    QTest::mouseClick(Image(c.bouton), Qt::LeftButton);
    EXPECT_EQ(f.Volume(), c.attendu) << c.bouton << " " << c.depart;
    EXPECT_FALSE(Glisse()->isActive());
  }
}

// --- the volume bar

TEST_F(Comportement, LaBarreDeVolumeDonneSesBornesEtPasseLAppuiAuBouton) {
  TFicheAmpliphonie& f = Montrer();
  auto* barre = C<QLabel>("ImageBarreVolume");
  QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(0, 5));
  EXPECT_EQ(f.Volume(), 0);
  QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(barre->width() - 1, 5));
  EXPECT_EQ(f.Volume(), 100);
  // The knob is centred on the pressed point.
  QTest::mousePress(barre, Qt::LeftButton, {}, QPoint(52, 5));
  const int centre = f.Volume();
  EXPECT_EQ(centre, f.VolumeDepuisPosition(barre->x() + 52 - 9));
  const int bouton = Image("ImageVolume")->x();
  // The button still held, the bar's moves drag the knob: the first arms it.
  QTest::mouseMove(barre, QPoint(60, 5));
  EXPECT_EQ(f.Volume(), centre);
  QTest::mouseMove(barre, QPoint(52 + 20, 5));
  EXPECT_EQ(f.Volume(), f.VolumeDepuisPosition(bouton + 20));
  QTest::mouseRelease(barre, Qt::LeftButton, {}, QPoint(52 + 20, 5));
  const int relache = f.Volume();
  QTest::mouseMove(barre, QPoint(5, 5));
  EXPECT_EQ(f.Volume(), relache);
  // A right press on the bar changes nothing.
  QTest::mouseClick(barre, Qt::RightButton, {}, QPoint(0, 5));
  EXPECT_EQ(f.Volume(), relache);
}

// --- drag, throw and glide

TEST_F(Comportement, UnGlisserDeplaceLaFenetreCurseurCacheEtEcritLaPosition) {
  Ini().WriteInteger(G, QStringLiteral("Left"), 100);
  Ini().WriteInteger(G, QStringLiteral("Top"), 100);
  TFicheAmpliphonie& f = Montrer();
  auto* fond = C<QLabel>("ImageFond");
  const QPoint prise = fond->mapToGlobal(QPoint(50, 50));
  // A press and a release without a move: nothing moves, nothing glides.
  Tirer(fond, QPoint(50, 50), {});
  EXPECT_EQ(f.pos(), QPoint(100, 100));
  EXPECT_FALSE(Glisse()->isActive());

  Tirer(fond, QPoint(50, 50), {prise + QPoint(1, 0), prise + QPoint(40, 25)}, false);
  EXPECT_EQ(f.pos(), QPoint(140, 125));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
  // The timer samples the way while dragging.
  EXPECT_TRUE(Glisse()->isActive());
  EXPECT_EQ(f.ModeDeplacement(), 0);
  EXPECT_EQ(Glisse()->interval(), 80);
  QTest::mouseRelease(fond, Qt::LeftButton, {}, fond->mapFromGlobal(prise + QPoint(40, 25)));
  EXPECT_TRUE(!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::BlankCursor);
  // Released where the last sample was: too slow to glide.
  EXPECT_FALSE(Glisse()->isActive());
  EXPECT_EQ(Lire("Left"), "140");
  EXPECT_EQ(Lire("Top"), "125");
}

TEST_F(Comportement, ContreUnBordLaFenetreSArreteEtLeCurseurResteALaPrise) {
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  Ini().WriteInteger(G, QStringLiteral("Left"), zone.left() + 20);
  Ini().WriteInteger(G, QStringLiteral("Top"), zone.top() + 20);
  TFicheAmpliphonie& f = Montrer();
  auto* fond = C<QLabel>("ImageFond");
  const QPoint prise = fond->mapToGlobal(QPoint(30, 30));
  const QPoint decalage = prise - f.pos();
  struct Cas {
    QPoint vers;
    QPoint attendue;
  };
  // Never more than one pixel past the right and bottom edges.
  const Cas cas[] = {{QPoint(-500, -500), zone.topLeft()},
                     {QPoint(5000, 5000), QPoint(zone.right() - f.width() + 2, zone.bottom() - f.height() + 2)}};
  for (const Cas& c : cas) {
    QTest::mousePress(fond, Qt::LeftButton, {}, fond->mapFromGlobal(f.pos() + decalage));
    QTest::mouseMove(fond, fond->mapFromGlobal(f.pos() + decalage + QPoint(1, 1)));
    QTest::mouseMove(fond, fond->mapFromGlobal(f.pos() + decalage + c.vers));
    EXPECT_EQ(f.pos(), c.attendue);
    AMP_ATTENDRE_EGAL(QCursor::pos(), f.pos() + decalage, 5000);
    QTest::mouseRelease(fond, Qt::LeftButton, {}, fond->mapFromGlobal(f.pos() + decalage));
    EXPECT_EQ(Lire("Left"), QString::number(c.attendue.x()));
  }
}

TEST_F(Comportement, UnLancerGlisseRebonditEtSArreteOuAuPremierAppui) {
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  for (bool interrompre : {false, true}) {
    SCOPED_TRACE(interrompre ? "interrompu" : "jusqu'au bout");
    Ini().WriteInteger(G, QStringLiteral("Left"), zone.right() - 460);
    Ini().WriteInteger(G, QStringLiteral("Top"), zone.top() + 10);
    TFicheAmpliphonie& f = Montrer();
    auto* titre = C<QLabel>("Titre");
    titre->setText(QStringLiteral("Un titre assez long pour le saisir"));
    titre->adjustSize();
    const QPoint prise = titre->mapToGlobal(QPoint(5, 5));
    // Thrown to the right: 120 pixels since the last sample, 3 pixels a tick.
    QList<int> places;
    QObject::connect(Glisse(), &QTimer::timeout, &f, [&] { places << f.x(); });
    Tirer(titre, QPoint(5, 5), {prise + QPoint(1, 0), prise + QPoint(2, 0), prise + QPoint(122, 0)});
    ASSERT_TRUE(Glisse()->isActive());
    EXPECT_EQ(f.ModeDeplacement(), 1);
    EXPECT_EQ(Glisse()->interval(), 2);
    if (interrompre) {
      AMP_ATTENDRE_VRAI(places.size() > 5, 5000);
      QTest::mouseClick(Image("ImageChat"), Qt::RightButton);
      EXPECT_FALSE(Glisse()->isActive());
      const QPoint arretee = f.pos();
      QTest::qWait(50);
      EXPECT_EQ(f.pos(), arretee);
      continue;
    }
    AMP_ATTENDRE_VRAI(!Glisse()->isActive(), 30000);
    ASSERT_GT(places.size(), 10);
    // Within the zone all along; it went right, bounced, and came back.
    const int droite = zone.right() - f.width() + 2;
    for (int x : places) {
      ASSERT_GE(x, zone.left());
      ASSERT_LE(x, droite);
    }
    const int plusLoin = *std::max_element(places.begin(), places.end());
    EXPECT_GE(plusLoin, droite - 4);  // within a tick's way of the edge
    EXPECT_LT(places.last(), plusLoin - 50);
    // Where it stopped is where the next start puts it.
    EXPECT_EQ(Lire("Left"), QString::number(f.x()));
    EXPECT_EQ(Lire("Top"), QString::number(f.y()));
  }
}

// --- the application-wide hook

TEST_F(Comportement, LeCrochetEffaceUnSurvolOublieEtLaMoletteDonneLeFocusALaListe) {
  TFicheAmpliphonie& f = Montrer();
  TImageReactive* chat = Image("ImageChat");
  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(chat, &entree);
  ASSERT_TRUE(chat->Survole());
  ASSERT_EQ(chat->Picture().cacheKey(), chat->ImageSurvol().cacheKey());
  // The mouse seen over the background: the hover left behind goes.
  auto* fond = C<QLabel>("ImageFond");
  const QPoint ici(20, 100);
  QMouseEvent mouvement(QEvent::MouseMove, QPointF(ici), QPointF(fond->mapToGlobal(ici)), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
  QApplication::sendEvent(fond, &mouvement);
  EXPECT_FALSE(chat->Survole());
  EXPECT_EQ(chat->Picture().cacheKey(), chat->ImageNormale().cacheKey());

  auto* liste = C<TListePodcasts>("Podcast_Liste");
  liste->show();
  f.activateWindow();
  QWidget* ailleurs = Image("ImageChat");
  ailleurs->setFocus();
  QWheelEvent molette(QPointF(10, 10), liste->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(liste->viewport(), &molette);
  EXPECT_EQ(f.focusWidget(), liste);
}

}  // namespace
