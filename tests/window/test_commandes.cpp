// The window's commands: the keyboard table, closing with its confirmation,
// minimising and the tray, the wake-up, and the options page.
#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "ComportementEssai.h"

#include <qpa/qwindowsysteminterface.h>
#include <QDir>
#include <QFile>

namespace {

using amp::test::G;
using Commandes = amp::test::Comportement;

// --- the keyboard

struct CasTouche {
  Qt::Key touche;
  Qt::KeyboardModifiers modificateurs;
  int connexions;  // connection requests, -1: one in random order
  int pauses;
  int arrets;
  bool reduit;
  bool reglages = false;  // the settings file handed to the desktop
};

TEST_F(Commandes, LaTableDesTouchesAvecSesModificateursExacts) {
  const Qt::KeyboardModifiers aucun = Qt::NoModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers alt = Qt::AltModifier;
  const Qt::KeyboardModifiers maj = Qt::ShiftModifier;
  const CasTouche cas[] = {
      {Qt::Key_P, ctrl, 1, 0, 0, false},
      {Qt::Key_P, ctrl | maj, -1, 0, 0, false},  // Shift held: another server
      {Qt::Key_P, ctrl | alt, 1, 0, 0, false},
      {Qt::Key_P, aucun, 0, 0, 0, false},
      {Qt::Key_S, ctrl, 0, 0, 0, false},  // nothing to stop (with the live stream: test_touches_direct)
      {Qt::Key_Escape, aucun, 0, 0, 0, true},
      {Qt::Key_Escape, maj, 0, 0, 0, false},
      {Qt::Key_F4, alt, 0, 0, 0, true},
      {Qt::Key_Space, alt, 0, 0, 0, true},
      {Qt::Key_F4, alt | ctrl, 0, 0, 0, false},
      {Qt::Key_E, ctrl, 0, 0, 0, false, true},
      {Qt::Key_E, ctrl | alt, 0, 0, 0, false, true},
      {Qt::Key_E, ctrl | maj, 0, 0, 0, false, false},
  };
  SansConnexionAutomatique();
  for (const CasTouche& c : cas) {
    SCOPED_TRACE(QKeySequence(c.touche | c.modificateurs).toString().toStdString());
    TFicheAmpliphonie& f = Montrer();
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
    EXPECT_EQ(navigateur_.Adresses, c.reglages ? QStringList{QUrl::fromLocalFile(ini_).toString()} : QStringList());
    navigateur_.Adresses.clear();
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

TEST_F(Commandes, FermerDemandeSaufQuandOnAditDeNePlusDemander) {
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
      AMP_ATTENDRE_VRAI((dialogue = f.findChild<TDialogueMessage*>()) && dialogue->isVisible(), 5000);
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
      AMP_ATTENDRE_VRAI(!f.isVisible(), 5000);
    } else {
      QTest::qWait(20);
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.findChild<TDialogueMessage*>(), nullptr);
    }
    EXPECT_EQ(Lire("Confirmation fermeture"), QString::fromLatin1(c.reglage));
  }
}

// The window system's own close request (Alt + F4, the title bar's or the
// taskbar's close), delivered as the platform delivers it: the window goes to
// the notification area, asking nothing. The program's own close and quit()
// still end it.
TEST_F(Commandes, LaFermetureDuSystemeReduitEtQuitTermineToujours) {
  TFicheAmpliphonie& f = Montrer();
  ASSERT_NE(f.windowHandle(), nullptr);
  QSignalSpy fin(qApp, &QCoreApplication::aboutToQuit);
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(f.windowHandle());
  QTest::qWait(20);
  EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_EQ(f.findChild<TDialogueMessage*>(), nullptr);
  EXPECT_EQ(fin.size(), 0);

  C<QAction>("MenuOuvrir")->trigger();
  ASSERT_TRUE(f.isVisible());
  // quit() closes the windows first: a refusal would keep the loop running,
  // and the guard would end it with 1.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QTimer garde;
  garde.setSingleShot(true);
  QObject::connect(&garde, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  garde.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(fin.size(), 1);
  EXPECT_FALSE(f.isVisible());
}

// --- minimise, restore, tray, wake-up

TEST_F(Commandes, LIconeAnnuleLeCompteAReboursEtRouvreLaFenetre) {
  TFicheAmpliphonie& f = Creer({"/P"});
  f.AfficherAuLancement();
  auto* icone = C<TPiconeBarreTache>("PIcone");
  ASSERT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  // Nothing draws the spectrum: the watchdog runs alone, at its slower pace.
  auto* horlogeSpectrum = f.findChild<QTimer*>(QStringLiteral("HorlogeSpectrum"));
  ASSERT_NE(horlogeSpectrum, nullptr);
  EXPECT_EQ(horlogeSpectrum->interval(), 400);
  QSignalSpy annuaire(Lecture(), &TLecture::AnnuaireDemande);
  // Any button down on the icon cancels the countdown (the directory is asked
  // at once).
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
  EXPECT_EQ(horlogeSpectrum->interval(), 80);
  // Minimised by the button, back by the menu's "Ouvrir".
  QTest::mouseClick(Image("ImageReduire"), Qt::LeftButton);
  EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  C<QAction>("MenuOuvrir")->trigger();
  EXPECT_FALSE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(f.isVisible());
}

TEST_F(Commandes, UnReveilDansLaZoneDeNotificationAnnuleLeCompteAReboursEtOuvre) {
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

// --- the options page

TEST_F(Commandes, LesEtiquettesDesOptionsBasculentLeursCases) {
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

TEST_F(Commandes, UneEntreeDeDemarrageImpossibleSeVoitAussitotDansSaCase) {
  Montrer();
  auto* boite = C<TCaseACocher>("Option12");
  const QString dossier = QFileInfo(TBureau::FichierEntreeDemarrage()).path();
  QTest::mouseClick(boite, Qt::LeftButton);
  ASSERT_FALSE(boite->isChecked());
  // A file where the autostart folder should be: the entry cannot be written.
  ASSERT_TRUE(QDir(dossier).removeRecursively());
  QFile bouchon(dossier);
  ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
  bouchon.close();
  QTest::mouseClick(C<QLabel>("LabelOption12"), Qt::LeftButton);
  EXPECT_FALSE(boite->isChecked());
  QTest::mouseClick(boite, Qt::LeftButton);
  EXPECT_FALSE(boite->isChecked());
  // The way cleared, the next click writes it.
  ASSERT_TRUE(QFile::remove(dossier));
  QTest::mouseClick(boite, Qt::LeftButton);
  EXPECT_TRUE(boite->isChecked());
  EXPECT_TRUE(TBureau::EntreeDemarrageValide());
}

// The notifications option: off by default, stored beside the others, its box
// showing the preferences' value whoever changes it.
TEST_F(Commandes, LaCaseDesNotificationsMontreEtChangeLOptionEnregistree) {
  const std::pair<const char*, bool> cas[] = {{nullptr, false}, {"1", true}, {"0", false}};
  for (auto [stocke, coche] : cas) {
    SCOPED_TRACE(stocke ? stocke : "absent");
    if (stocke) Ini().WriteString(G, QStringLiteral("Notifications"), QString::fromLatin1(stocke));
    Montrer();
    auto* boite = C<TCaseACocher>("OptionNotifications");
    EXPECT_EQ(boite->isChecked(), coche);
    QTest::mouseClick(C<QLabel>("LabelOptionNotifications"), Qt::LeftButton);
    EXPECT_EQ(boite->isChecked(), !coche);
    EXPECT_EQ(preferences_->Notifications(), !coche);
    EXPECT_EQ(Lire("Notifications"), !coche ? "1" : "0");
    QTest::mouseClick(boite, Qt::LeftButton);
    EXPECT_EQ(boite->isChecked(), coche);
    EXPECT_EQ(Lire("Notifications"), coche ? "1" : "0");
    // A change that does not come from the box shows in it.
    preferences_->setNotifications(!coche);
    EXPECT_EQ(boite->isChecked(), !coche);
    fenetre_.reset();
  }
}

// With the live stream open (playing or muted): test_touches_direct; a
// paused podcast: test_page_podcasts. Here nothing plays.
struct CasOption15 {
  const char* buffer;
  bool enDirectAvant;
  // The pictures are made to show a live stream ("joue", "muet") that the
  // playback room does not have: the window asks the room, not its controls.
  const char* images;
  const char* bulle;  // "" no balloon
};

TEST_F(Commandes, LOptionDuDirectRouvreLeFluxCommeIlEtaitEtLeDitDansUneBulle) {
  const QLocale avant;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  const CasOption15 cas[] = {
      {"5000", false, "arret", "Décoche cette case en cas de micro-coupures."},
      {"5000", true, "arret", ""},
      {"3000", true, "arret", "Mémoire tampon initialisée à 3 s."},
      {"2500", true, "arret", "Mémoire tampon initialisée à 2,5 s."},
      {"5000", false, "joue", "Décoche cette case en cas de micro-coupures."},
      {"5000", true, "muet", ""},
  };
  for (const CasOption15& c : cas) {
    SCOPED_TRACE(std::string(c.buffer) + " " + c.images + (c.enDirectAvant ? " décoché" : " coché"));
    Ini().WriteString(G, QStringLiteral("Buffer"), QString::fromLatin1(c.buffer));
    Ini().WriteBool(G, QStringLiteral("En direct"), c.enDirectAvant);
    SansConnexionAutomatique();
    TFicheAmpliphonie& f = Montrer();
    if (QString::fromLatin1(c.images) != QLatin1String("arret")) {
      Image("ImageStop")->setReactive(true);
      Image("ImagePlay")->setVisible(QString::fromLatin1(c.images) == QLatin1String("muet"));
      Image("ImagePause")->setVisible(QString::fromLatin1(c.images) == QLatin1String("joue"));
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
    // Nothing plays: no reconnection, whatever the pictures show.
    EXPECT_EQ(evenements, QStringList());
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
    AMP_ATTENDRE_VRAI(suivie.isNull(), 6000);
  }
  QLocale::setDefault(avant);
}

}  // namespace
