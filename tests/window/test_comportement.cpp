// The window's behaviour driven by real input events: the press dispatcher's
// rules and their order, the drag, throw and glide, the volume bar, the
// keyboard table, closing, minimising, the tray and the options page.
#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

#include "ALHintBalloon.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "MyDialogs.h"
#include "Outils.h"
#include "PiconeBarreTache.h"
#include "Reglages.h"
#include "UniteSon.h"

// The desktop's browser, as the program reaches it: every web address handed over.
class TNavigateurEssai : public QObject {
  Q_OBJECT
 public:
  QStringList Adresses;
 public Q_SLOTS:
  void Ouvrir(const QUrl& adresse) { Adresses << adresse.toString(); }
};

namespace {

const bool kSansStationComportement = qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");
const QString G = kSectionGeneral;

class Comportement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/Ampliphonie le Player.ini");
    for (const char* schema : {"http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(schema), &navigateur_, "Ouvrir");
  }
  void TearDown() override {
    for (const char* schema : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }

  TFicheAmpliphonie& Creer(const QStringList& arguments = {}) {
    fenetre_.reset();
    fenetre_ = std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 2.0"), ini_, arguments);
    return *fenetre_;
  }
  TFicheAmpliphonie& Montrer(const QStringList& arguments = {}) {
    TFicheAmpliphonie& f = Creer(arguments);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    return f;
  }
  template <class T = QWidget>
  T* C(const char* nom) const {
    auto* objet = fenetre_->findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(objet, nullptr) << nom;
    return objet;
  }
  TImageReactive* Image(const char* nom) const { return C<TImageReactive>(nom); }
  TLecture* Lecture() const { return fenetre_->findChild<TLecture*>(); }
  QTimer* Glisse() const { return C<QTimer>("HorlogeDeplacement"); }
  TIniFile Ini() const { return TIniFile(ini_); }
  QString Lire(const QString& cle) const { return Ini().ReadString(G, cle, QStringLiteral("<absent>")); }
  static QString Site() {
    QString site = AdresseSite();
    while (site.endsWith(u'/')) site.chop(1);
    return site;
  }

  // A drag with the left button held: the press at `depuis` (in the
  // control), then the cursor through each point of the screen in turn.
  void Tirer(QWidget* c, QPoint depuis, const QList<QPoint>& ecran, bool relacher = true) {
    QTest::mousePress(c, Qt::LeftButton, {}, depuis);
    for (QPoint p : ecran) QTest::mouseMove(c, c->mapFromGlobal(p));
    if (relacher) QTest::mouseRelease(c, Qt::LeftButton, {}, c->mapFromGlobal(ecran.isEmpty() ? c->mapToGlobal(depuis) : ecran.last()));
  }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  QString ini_;
  TNavigateurEssai navigateur_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

// --- the press dispatcher

struct CasAppui {
  const char* controle;
  Qt::MouseButton bouton;
  int tag;             // the label's tag before the press (labels only; 99: left as it is)
  const char* adresse;  // what the browser receives after the site's address ("" none; "!": the maker's site)
  bool deplace;        // the press starts a drag of the window
};

TEST_F(Comportement, LesReglesDuDispatcheurDansLeurOrdre) {
  const CasAppui cas[] = {
      {"ImageChat", Qt::LeftButton, 99, "/~antenne/redirection.php?id=chat", false},
      {"ImageChat", Qt::RightButton, 99, "", false},
      {"ImageLeSon", Qt::LeftButton, 99, "/~antenne/redirection.php?id=groupe", false},
      {"ImageSiteAuteur", Qt::RightButton, 99, "!", false},
      // A label showing an error opens the help; passive, it is a drag surface first.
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
      // No podcast chosen: the podcast page is not opened.
      {"ImagePodcastInfo", Qt::LeftButton, 99, "", false},
  };
  for (const CasAppui& c : cas) {
    SCOPED_TRACE(std::string(c.controle) + " " + std::to_string(c.bouton) + " tag " + std::to_string(c.tag));
    TFicheAmpliphonie& f = Montrer();
    navigateur_.Adresses.clear();
    QWidget* cible = C(c.controle);
    cible->show();
    if (c.tag != 99) cible->setProperty("Tag", c.tag);
    C<QLabel>("NombreConnectes")->setProperty("Adresse", Site() + QStringLiteral("/page-des-auditeurs"));
    const QPoint avant = f.pos();
    QTest::mousePress(cible, c.bouton, {}, QPoint(3, 3));
    // A drag moves the window on the second move, never on the first.
    QTest::mouseMove(cible, QPoint(4, 4));
    EXPECT_EQ(f.pos(), avant);
    QTest::mouseMove(cible, QPoint(3 + 30, 3 + 20));
    QTest::mouseRelease(cible, c.bouton, {}, cible->mapFromGlobal(f.mapToGlobal(QPoint())) + QPoint(0, 0));
    EXPECT_EQ(f.pos() != avant, c.deplace);
    const QString attendue = QString::fromLatin1(c.adresse) == QLatin1String("!")
                                 ? SiteAuteur()
                                 : (QString::fromLatin1(c.adresse).isEmpty() ? QString() : Site() + QString::fromLatin1(c.adresse));
    EXPECT_EQ(navigateur_.Adresses, attendue.isEmpty() ? QStringList() : QStringList{QUrl(attendue).toString()});
  }
}

TEST_F(Comportement, LeBoutonDInformationOuvreLaPageDuPodcastChoisi) {
  TFicheAmpliphonie& f = Montrer();
  f.DefinirPodcastChoisi(true, QStringLiteral("podcasts/n12.html"));
  Image("ImagePodcastInfo")->show();
  QTest::mouseClick(Image("ImagePodcastInfo"), Qt::LeftButton);
  EXPECT_EQ(navigateur_.Adresses, QStringList{QUrl(Site() + QStringLiteral("/podcasts/n12.html")).toString()});
  // Chosen but without a page: nothing.
  f.DefinirPodcastChoisi(true, QString());
  QTest::mouseClick(Image("ImagePodcastInfo"), Qt::LeftButton);
  EXPECT_EQ(navigateur_.Adresses.size(), 1);
}

TEST_F(Comportement, LesCommandesDeLecturePartentDesImages) {
  TFicheAmpliphonie& f = Montrer();
  TLecture* lecture = Lecture();
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  QSignalSpy pauses(lecture, &TLecture::PauseDemandee);
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);
  QTest::mouseClick(Image("ImagePlay"), Qt::LeftButton);
  QTest::mouseClick(Image("ImagePlay"), Qt::LeftButton, Qt::ShiftModifier);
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
  const Cas cas[] = {{50, "ImageVolumePlus", 55}, {98, "ImageVolumePlus", 100}, {100, "ImageVolumePlus", 100},
                     {50, "ImageVolumeMoins", 45}, {3, "ImageVolumeMoins", 0},   {0, "ImageVolumeMoins", 0}};
  for (const Cas& c : cas) {
    f.ChangerVolume(c.depart, false);
    Glisse()->setProperty("Tag", 1);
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
  EXPECT_EQ(Glisse()->property("Tag").toInt(), 0);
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
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), f.pos() + decalage, 5000);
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
    EXPECT_EQ(Glisse()->property("Tag").toInt(), 1);
    EXPECT_EQ(Glisse()->interval(), 2);
    if (interrompre) {
      QTRY_VERIFY_WITH_TIMEOUT(places.size() > 5, 5000);
      QTest::mouseClick(Image("ImageChat"), Qt::RightButton);
      EXPECT_FALSE(Glisse()->isActive());
      const QPoint arretee = f.pos();
      QTest::qWait(50);
      EXPECT_EQ(f.pos(), arretee);
      continue;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!Glisse()->isActive(), 30000);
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

// --- the keyboard

struct CasTouche {
  Qt::Key touche;
  Qt::KeyboardModifiers modificateurs;
  bool joue;         // the live stream plays before the key
  int connexions;    // connection requests, -1: one in random order
  int pauses;
  int arrets;
  bool reduit;
};

TEST_F(Comportement, LaTableDesTouchesAvecSesModificateursExacts) {
  const Qt::KeyboardModifiers aucun = Qt::NoModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers alt = Qt::AltModifier;
  const Qt::KeyboardModifiers maj = Qt::ShiftModifier;
  const CasTouche cas[] = {
      {Qt::Key_P, ctrl, false, 1, 0, 0, false},
      {Qt::Key_P, ctrl | maj, false, -1, 0, 0, false},  // Shift held: another server
      {Qt::Key_P, ctrl | alt, false, 1, 0, 0, false},
      {Qt::Key_P, aucun, false, 0, 0, 0, false},
      {Qt::Key_P, ctrl, true, 0, 1, 0, false},
      {Qt::Key_S, ctrl, true, 0, 0, 1, false},
      {Qt::Key_S, ctrl | maj, true, 0, 0, 0, false},
      {Qt::Key_S, ctrl, false, 0, 0, 0, false},
      {Qt::Key_Escape, aucun, false, 0, 0, 0, true},
      {Qt::Key_Escape, maj, false, 0, 0, 0, false},
      {Qt::Key_F4, alt, true, 0, 0, 0, true},
      {Qt::Key_Space, alt, false, 0, 0, 0, true},
      {Qt::Key_F4, alt | ctrl, false, 0, 0, 0, false},
  };
  for (const CasTouche& c : cas) {
    SCOPED_TRACE(QKeySequence(c.touche | c.modificateurs).toString().toStdString() + (c.joue ? " en direct" : ""));
    TFicheAmpliphonie& f = Montrer();
    if (c.joue) {
      Image("ImagePlay")->hide();
      Image("ImagePause")->show();
      Image("ImageStop")->setReactive(true);
    }
    QSignalSpy connexions(Lecture(), &TLecture::ConnexionDemandee);
    QSignalSpy pauses(Lecture(), &TLecture::PauseDemandee);
    QSignalSpy arrets(Lecture(), &TLecture::ArretDemande);
    QTest::keyClick(&f, c.touche, c.modificateurs);
    EXPECT_EQ(connexions.size(), c.connexions == 0 ? 0 : 1);
    if (c.connexions != 0 && !connexions.isEmpty()) {
      EXPECT_EQ(connexions[0][0].toBool(), c.connexions == 1);
    }
    EXPECT_EQ(pauses.size(), c.pauses);
    EXPECT_EQ(arrets.size(), c.arrets);
    EXPECT_EQ(C<TBureau>("Bureau")->ApplicationCachee(), c.reduit);
    EXPECT_TRUE(f.isVisible() || f.isMinimized() || c.reduit);
  }
}

// --- closing

struct CasFermeture {
  bool dejaConfirme;  // "Confirmation fermeture" true before
  bool ok;
  bool coche;
  bool fermee;
  const char* reglage;  // "Confirmation fermeture" after
};

TEST_F(Comportement, FermerDemandeSaufQuandOnAditDeNePlusDemander) {
  const CasFermeture cas[] = {
      {false, true, false, true, "<absent>"},  {false, true, true, true, "1"},
      {false, false, true, false, "<absent>"}, {false, false, false, false, "<absent>"},
      {true, false, false, true, "1"},
  };
  for (const CasFermeture& c : cas) {
    SCOPED_TRACE(std::to_string(c.dejaConfirme) + std::to_string(c.ok) + std::to_string(c.coche));
    Ini().EraseSection(G);
    if (c.dejaConfirme) Ini().WriteBool(G, QStringLiteral("Confirmation fermeture"), true);
    TFicheAmpliphonie& f = Montrer();
    QTest::mouseClick(Image("ImageFermer"), Qt::LeftButton);
    if (!c.dejaConfirme) {
      TDialogueMessage* dialogue = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((dialogue = f.findChild<TDialogueMessage*>()) && dialogue->isVisible(), 5000);
      EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Fermeture de Ampliphonie le Player"));
      EXPECT_TRUE(dialogue->Message()->text().contains(QStringLiteral("Es-tu sûr(e) de vouloir fermer le logiciel ?")));
      auto* boite = dialogue->findChild<QCheckBox*>(QStringLiteral("NePlusDemander"));
      ASSERT_NE(boite, nullptr);
      EXPECT_FALSE(boite->isChecked());
      boite->setChecked(c.coche);
      TBoutonDialogue* reponse = nullptr;
      for (auto* b : dialogue->findChildren<TBoutonDialogue*>())
        if (b->ModalResult() == (c.ok ? mrOk : mrCancel)) reponse = b;
      ASSERT_NE(reponse, nullptr);
      QTest::mouseClick(reponse, Qt::LeftButton);
    }
    if (c.fermee) {
      QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 5000);
    } else {
      QTest::qWait(20);
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.findChild<TDialogueMessage*>(), nullptr);
    }
    EXPECT_EQ(Lire("Confirmation fermeture"), QString::fromLatin1(c.reglage));
  }
}

// --- minimise, restore, tray, wake-up

TEST_F(Comportement, LIconeAnnuleLeCompteAReboursEtRouvreLaFenetre) {
  TFicheAmpliphonie& f = Creer({"/P"});
  f.AfficherAuLancement();
  auto* icone = C<TPiconeBarreTache>("PIcone");
  ASSERT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  QSignalSpy annuaire(Lecture(), &TLecture::AnnuaireDemande);
  // Any button down on the icon cancels the countdown (the directory is asked at once).
  Q_EMIT icone->OnMouseDown(icone, Qt::RightButton, Qt::RightButton, 0, 0);
  EXPECT_EQ(annuaire.size(), 1);
  Q_EMIT icone->OnMouseUp(icone, Qt::RightButton, Qt::NoButton, 0, 0);
  EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  Q_EMIT icone->OnMouseUp(icone, Qt::LeftButton, Qt::NoButton, 0, 0);
  EXPECT_FALSE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.isMinimized());
  EXPECT_FALSE(icone->PetiteIconeVisible());
  EXPECT_TRUE(icone->GrandeIconeVisible());
  // Minimised by the button, back by the menu's "Ouvrir".
  QTest::mouseClick(Image("ImageReduire"), Qt::LeftButton);
  EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  C<QAction>("MenuOuvrir")->trigger();
  EXPECT_FALSE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(f.isVisible());
}

TEST_F(Comportement, UnReveilDansLaZoneDeNotificationAnnuleLeCompteAReboursEtOuvre) {
  TFicheAmpliphonie& f = Creer({"/P"});
  f.AfficherAuLancement();
  QSignalSpy annuaire(Lecture(), &TLecture::AnnuaireDemande);
  f.ReveilDemande();
  EXPECT_EQ(annuaire.size(), 1);
  EXPECT_FALSE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(f.isVisible());
  // Awake already: a second wake-up only brings it forward.
  f.ReveilDemande();
  EXPECT_EQ(annuaire.size(), 1);
  EXPECT_TRUE(f.isVisible());
}

// --- the application-wide hook

TEST_F(Comportement, LeCrochetEffaceUnSurvolOublieEtLaMoletteDonneLeFocusALaListe) {
  TFicheAmpliphonie& f = Montrer();
  TImageReactive* chat = Image("ImageChat");
  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(chat, &entree);
  ASSERT_TRUE(chat->Survole());
  ASSERT_EQ(ImageSurvolee.data(), chat);
  ASSERT_EQ(chat->Picture().cacheKey(), chat->ImageSurvol().cacheKey());
  // The mouse seen over the background: the hover left behind goes.
  auto* fond = C<QLabel>("ImageFond");
  const QPoint ici(20, 100);
  QMouseEvent mouvement(QEvent::MouseMove, QPointF(ici), QPointF(fond->mapToGlobal(ici)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(fond, &mouvement);
  EXPECT_FALSE(chat->Survole());
  EXPECT_EQ(ImageSurvolee.data(), nullptr);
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

// --- the options page

TEST_F(Comportement, LesEtiquettesDesOptionsBasculentLeursCases) {
  Montrer();
  const QString entree = TBureau::FichierEntreeDemarrage();
  ASSERT_TRUE(C<TCaseACocher>("Option12")->isChecked());  // the first start wrote the entry
  ASSERT_TRUE(QFileInfo::exists(entree));
  QTest::mouseClick(C<QLabel>("LabelOption12"), Qt::LeftButton);
  EXPECT_FALSE(C<TCaseACocher>("Option12")->isChecked());
  EXPECT_FALSE(QFileInfo::exists(entree));
  QTest::mouseClick(C<TCaseACocher>("Option12"), Qt::LeftButton);
  EXPECT_TRUE(C<TCaseACocher>("Option12")->isChecked());
  ASSERT_TRUE(QFileInfo::exists(entree));
  EXPECT_EQ(LireRaccourci(entree, 2), QStringLiteral("/P"));

  EXPECT_EQ(Lire("Connexion automatique"), "1");
  QTest::mouseClick(C<QLabel>("LabelOption13"), Qt::RightButton);
  EXPECT_TRUE(C<TCaseACocher>("Option13")->isChecked());
  EXPECT_EQ(Lire("Connexion automatique"), "1");
  QTest::mouseClick(C<QLabel>("LabelOption13"), Qt::LeftButton);
  EXPECT_FALSE(C<TCaseACocher>("Option13")->isChecked());
  EXPECT_EQ(Lire("Connexion automatique"), "0");
  EXPECT_EQ(Lire("En direct"), "0");
  EXPECT_EQ(Lire("Options"), "0");
}

struct CasOption15 {
  const char* buffer;
  bool enDirectAvant;
  const char* etat;  // "arret", "joue", "muet"
  QStringList evenements;
  const char* bulle;  // "" no balloon
};

TEST_F(Comportement, LOptionDuDirectRouvreLeFluxCommeIlEtaitEtLeDitDansUneBulle) {
  const QLocale avant;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  const CasOption15 cas[] = {
      {"5000", false, "arret", {}, "Décoche cette case en cas de micro-coupures."},
      {"5000", true, "arret", {}, ""},
      {"3000", true, "arret", {}, "Mémoire tampon initialisée à 3 s."},
      {"2500", true, "arret", {}, "Mémoire tampon initialisée à 2,5 s."},
      {"5000", false, "joue", {"relance 1 0", "arret", "connexion", "relance 0 0"},
       "Décoche cette case en cas de micro-coupures."},
      {"5000", false, "muet", {"relance 1 0", "arret", "relance 1 1", "connexion", "relance 1 0", "relance 0 0"},
       "Décoche cette case en cas de micro-coupures."},
  };
  for (const CasOption15& c : cas) {
    SCOPED_TRACE(std::string(c.buffer) + " " + c.etat + (c.enDirectAvant ? " décoché" : " coché"));
    Ini().WriteString(G, QStringLiteral("Buffer"), QString::fromLatin1(c.buffer));
    Ini().WriteBool(G, QStringLiteral("En direct"), c.enDirectAvant);
    TFicheAmpliphonie& f = Montrer();
    if (QString::fromLatin1(c.etat) != QLatin1String("arret")) {
      Image("ImageStop")->setReactive(true);
      Image("ImagePlay")->setVisible(QString::fromLatin1(c.etat) == QLatin1String("muet"));
      Image("ImagePause")->setVisible(QString::fromLatin1(c.etat) == QLatin1String("joue"));
    }
    QStringList evenements;
    TLecture* lecture = Lecture();
    QObject::connect(lecture, &TLecture::RelanceChange, &f, [&](bool silencieuse, bool muet) {
      evenements << QStringLiteral("relance %1 %2").arg(int(silencieuse)).arg(int(muet));
    });
    QObject::connect(lecture, &TLecture::ArretDemande, &f, [&] { evenements << QStringLiteral("arret"); });
    QObject::connect(lecture, &TLecture::ConnexionDemandee, &f, [&] { evenements << QStringLiteral("connexion"); });
    auto* composant = f.findChild<TALHintBalloonControl*>(QStringLiteral("LeBalloonHint"));
    ASSERT_NE(composant, nullptr);
    QTest::mouseClick(C<QLabel>("LabelOption15"), Qt::LeftButton);
    EXPECT_EQ(C<TCaseACocher>("Option15")->isChecked(), !c.enDirectAvant);
    EXPECT_EQ(f.findChild<TUniteSon*>()->TamponNormal(), c.enDirectAvant);
    EXPECT_EQ(Lire("En direct"), c.enDirectAvant ? "0" : "1");
    EXPECT_EQ(evenements, c.evenements);
    TALHintBalloon* bulle = composant->DernierBalloon;
    if (QString::fromUtf8(c.bulle).isEmpty()) {
      EXPECT_EQ(bulle, nullptr);
      continue;
    }
    ASSERT_NE(bulle, nullptr);
    EXPECT_EQ(composant->Duration, 2000);
    EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Texte"))->text(), QString::fromUtf8(c.bulle));
    EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Titre"))->text(), QStringLiteral("Information"));
    EXPECT_NE(bulle->findChild<QLabel*>(QStringLiteral("Icone")), nullptr);
    // The arrow touches the box's corner that goes with the place it took.
    auto* boite = C<TCaseACocher>("Option15");
    const QRect ancre(boite->mapToGlobal(QPoint(0, 0)), boite->size());
    EXPECT_EQ(bulle->geometry().topLeft() + bulle->Placement().PointeFleche,
              PointAncre(ancre, bulle->Placement().Position));
    QPointer<TALHintBalloon> suivie = bulle;
    // It goes by itself after its two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(suivie.isNull(), 6000);
  }
  QLocale::setDefault(avant);
}

}  // namespace

#include "test_comportement.moc"
