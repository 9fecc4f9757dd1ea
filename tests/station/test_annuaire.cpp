#include "AccueilTemporaire.h"
#include "Annuaire.h"
#include "DocumentAnnuaire.h"
#include "IniFile.h"
#include "OutilsStation.h"
#include "ServeurHttp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <mutex>

using station::test::AssurerApplication;
using station::test::AttendreQue;
using station::test::FenetreTest;
using station::test::ServeurHttp;

namespace {

const QString kSecours = QStringLiteral("*Secours*");
constexpr qint64 kMaintenant = 1800000000;

struct Annuaire : ::testing::Test {
  QString fichierIni = amp::test::dossierAccueil() + QStringLiteral("/annuaire.ini");
  FenetreTest fenetre;
  TDocumentAnnuaire document{fenetre};
  TAnnuaire annuaire{fenetre, document, fichierIni};
  bool administrateur = true;

  void SetUp() override {
    AssurerApplication();
    QFile::remove(fichierIni);
    annuaire.EstAdministrateur = [this] { return administrateur; };
    annuaire.MaintenantLocal = [] { return kMaintenant; };
  }
  void TearDown() override { LibererThread(ThreadAnnuaire); }

  QStringList Section() { return TIniFile(fichierIni).ReadSectionValues(kSecours); }
  void Ecrire(const QStringList& lignes) {
    QFile f(fichierIni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lignes.join(QStringLiteral("\n")).toUtf8() + "\n");
  }
};

TEST_F(Annuaire, AddressesThenDocument) {
  annuaire.AppliquerAnnuaire(QStringLiteral("radio.example:8000/flux\r\nhttp://radio2.example/live\n*\ncon:3"));
  EXPECT_EQ(annuaire.ListeAdresses, (QStringList{QStringLiteral("http://radio.example:8000/flux"),
                                                 QStringLiteral("http://radio2.example/live")}));
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("3 connectés"));
  EXPECT_TRUE(annuaire.AnnuaireRecu);
  // A good answer is asked for again in 10 hours.
  EXPECT_TRUE(fenetre.horlogeListeIP.isActive());
  EXPECT_EQ(fenetre.horlogeListeIP.interval(), 36000000);
}

TEST_F(Annuaire, AddressCleaningTable) {
  struct Cas {
    const char* corps;
    QStringList attendu;
  } cas[] = {
      // No "*": the whole body is both; "con:2" even reads as an address.
      {"http://a.example/\ncon:2", {"http://a.example/", "http://con:2"}},
      {"http://a.example/x\nhttp://A.EXAMPLE/y\nhttp://a.example:8000/z*", {"http://a.example/x", "http://a.example:8000/z"}},
      {"http://b.example/un espace\nhttp://b.example/a..b\nHTTP://C.EXAMPLE/FLUX\n", {"HTTP://C.EXAMPLE/FLUX"}},
      {"https://s.example/flux\n", {"https://s.example/flux"}},  // keeps its scheme
      {"  \t\x01 d.example/ \x02\r\r\n\n", {"http://d.example/"}},
      {"", {}},
      {"*", {}},
      {"*http://e.example/", {}},
      {"ftp://f.example/\njavascript:alert(1)\nhttp://g.example/?q=1", {"http://g.example/?q=1"}},
  };
  for (const Cas& c : cas) {
    annuaire.AppliquerAnnuaire(QString::fromUtf8(c.corps));
    EXPECT_EQ(annuaire.ListeAdresses, c.attendu) << c.corps;
    EXPECT_TRUE(annuaire.AnnuaireRecu);
  }
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("2 connectés"));
}

TEST_F(Annuaire, HostileBodies) {
  QString binaire;
  for (int i = 0; i < 100000; ++i) binaire.append(QChar(static_cast<char16_t>((i * 131) & 0xFF)));
  QString beaucoup;
  for (int i = 0; i < 20000; ++i) beaucoup += QStringLiteral("http://h%1.example/\n").arg(i);
  const QString corps[] = {binaire, QString(5 * 1024 * 1024, u'x'), beaucoup + QStringLiteral("*con:4")};
  for (const QString& c : corps) annuaire.AppliquerAnnuaire(c);
  EXPECT_EQ(annuaire.ListeAdresses.size(), TAnnuaire::NombreMaxAdresses);
  EXPECT_EQ(annuaire.ListeAdresses.front(), QStringLiteral("http://h0.example/"));
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("4 connectés"));
}

TEST_F(Annuaire, BackupSectionRebuiltAfterFiveDaysAndAccumulatedBefore) {
  Ecrire({QStringLiteral("[*Secours*]"), QStringLiteral("Secours=0"), QStringLiteral("0=http://ancien.example/"),
          QStringLiteral("1=http://autre.example/"), QStringLiteral("2=http://vieux.example/")});
  annuaire.ChargerSecours();
  EXPECT_EQ(annuaire.DateSecours, 0);
  EXPECT_EQ(annuaire.ListeAdressesSecours.size(), 3);

  // Never reset: erased and rebuilt from the answer alone.
  annuaire.AppliquerAnnuaire(QStringLiteral("http://a.example/\nhttp://b.example/*"));
  EXPECT_EQ(annuaire.DateSecours, kMaintenant);
  EXPECT_TRUE(annuaire.ListeAdressesSecours.isEmpty());
  EXPECT_EQ(Section(), (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant), QStringLiteral("0=http://a.example/"),
                                    QStringLiteral("1=http://b.example/")}));

  // Within five days: the earlier addresses stay behind the new ones.
  annuaire.ChargerSecours();
  annuaire.MaintenantLocal = [] { return kMaintenant + 432000; };
  annuaire.AppliquerAnnuaire(QStringLiteral("http://c.example/\nhttp://A.EXAMPLE/*"));
  EXPECT_EQ(annuaire.ListeAdressesSecours, (QStringList{QStringLiteral("http://b.example/")}));
  EXPECT_EQ(Section(), (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant), QStringLiteral("0=http://c.example/"),
                                    QStringLiteral("1=http://A.EXAMPLE/"), QStringLiteral("2=http://b.example/")}));

  // A shorter list later: the key left over stays until the next reset.
  annuaire.ChargerSecours();
  annuaire.AppliquerAnnuaire(QStringLiteral("http://a.example/*"));
  EXPECT_EQ(Section().size(), 4);
  EXPECT_EQ(Section().at(1), QStringLiteral("0=http://a.example/"));

  // More than five days: rebuilt again.
  annuaire.MaintenantLocal = [] { return kMaintenant + 432001; };
  annuaire.AppliquerAnnuaire(QStringLiteral("http://d.example/*"));
  EXPECT_EQ(Section(), (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant + 432001),
                                    QStringLiteral("0=http://d.example/")}));
}

TEST_F(Annuaire, NoBackupWrittenForAUserWhoIsNotAdministrator) {
  administrateur = false;
  Ecrire({QStringLiteral("[*Secours*]"), QStringLiteral("0=http://ancien.example/")});
  annuaire.ChargerSecours();
  annuaire.AppliquerAnnuaire(QStringLiteral("http://a.example/*"));
  EXPECT_EQ(annuaire.ListeAdresses, QStringList{QStringLiteral("http://a.example/")});
  EXPECT_EQ(annuaire.ListeAdressesSecours, QStringList{QStringLiteral("http://ancien.example/")});
  EXPECT_EQ(Section(), QStringList{QStringLiteral("0=http://ancien.example/")});
}

TEST_F(Annuaire, LoadingTheBackupList) {
  Ecrire({QStringLiteral("[Général]"), QStringLiteral("0=http://pas.ici/"), QStringLiteral("[*Secours*]"),
          QStringLiteral("Secours=1234"), QStringLiteral("x=http://cle.texte/"), QStringLiteral("-1=http://moins.un/"),
          QStringLiteral("5=  radio.example:8000/a  "), QStringLiteral("6=http://RADIO.example:8000/b"),
          QStringLiteral("7="), QStringLiteral("8=https://s.example/"), QStringLiteral("9=pas valide ..//")});
  annuaire.ChargerSecours();
  EXPECT_EQ(annuaire.DateSecours, 1234);
  EXPECT_EQ(annuaire.ListeAdressesSecours,
            (QStringList{QStringLiteral("http://radio.example:8000/a"), QStringLiteral("https://s.example/"),
                         QStringLiteral("http://pas valide ..//")}));
  // No file at all: empty lists, date 0.
  QFile::remove(fichierIni);
  annuaire.ChargerSecours();
  EXPECT_TRUE(annuaire.ListeAdressesSecours.isEmpty());
}

// Through the worker, against a directory script on loopback.
struct AnnuaireServeur : Annuaire {
  ServeurHttp serveur;
  std::atomic<int> requetes{0};
  std::atomic<int> echecsRestants{0};
  std::atomic<bool> bloquer{false};

  void SetUp() override {
    Annuaire::SetUp();
    serveur.serveur.Get("/~antenne/ips.php", [this](const httplib::Request&, httplib::Response& res) {
      ++requetes;
      if (bloquer) serveur.Suspendre();
      if (echecsRestants > 0) {
        --echecsRestants;
        res.status = 500;
        return;
      }
      res.set_content("radio.example:8000/flux\r\n*\r\ncon:5\r\n", "text/plain");
    });
    serveur.Demarrer();
    annuaire.AdresseAnnuaire = QString::fromStdString(serveur.Adresse("/~antenne/ips.php"));
  }
  void TearDown() override {
    serveur.Liberer();
    Annuaire::TearDown();
  }
  bool Termine() { return ThreadAnnuaire && ThreadAnnuaire->Etat == 2; }
};

TEST_F(AnnuaireServeur, ASuccessfulRequestFillsTheListsAndArmsTheUpdateCheck) {
  annuaire.DemanderAnnuaire(false);
  EXPECT_EQ(TagHorloge(fenetre.horlogeListeIP), 1);
  EXPECT_FALSE(fenetre.retenterReactive);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  EXPECT_EQ(annuaire.ListeAdresses, QStringList{QStringLiteral("http://radio.example:8000/flux")});
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("5 connectés"));
  EXPECT_TRUE(fenetre.retenterReactive);
  EXPECT_TRUE(fenetre.horlogeMiseAJour.isActive());
  EXPECT_EQ(TagHorloge(fenetre.horlogeMiseAJour), 1);
  EXPECT_EQ(Section().at(1), QStringLiteral("0=http://radio.example:8000/flux"));

  // Not again unless forced.
  annuaire.DemanderAnnuaire(false);
  EXPECT_TRUE(Termine());
  EXPECT_EQ(requetes.load(), 1);
  annuaire.DemanderAnnuaire(true);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  EXPECT_EQ(requetes.load(), 2);

  // The 10-hour refresh asks again even though an answer came.
  ASSERT_EQ(fenetre.horlogeListeIP.interval(), annuaire.IntervalleRafraichissement);
  annuaire.HorlogeListeIPTimer();
  ASSERT_TRUE(AttendreQue([&] { return Termine() && requetes.load() == 3; }, 30000));
  EXPECT_TRUE(annuaire.AnnuaireRecu);
}

TEST_F(AnnuaireServeur, AFailedRequestIsRetriedUntilOneSucceeds) {
  annuaire.ListeAdresses = {QStringLiteral("http://precedent.example/")};
  echecsRestants = 2;
  annuaire.IntervalleRelance = 300;  // the program's 30 s, shortened
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  EXPECT_FALSE(annuaire.AnnuaireRecu);
  EXPECT_EQ(annuaire.ListeAdresses, QStringList{QStringLiteral("http://precedent.example/")});
  EXPECT_TRUE(fenetre.horlogeListeIP.isActive());
  EXPECT_EQ(fenetre.horlogeListeIP.interval(), 300);
  EXPECT_TRUE(fenetre.horlogeMiseAJour.isActive());  // armed after the first attempt, good or not
  ASSERT_TRUE(AttendreQue([&] { return annuaire.AnnuaireRecu && Termine(); }, 60000));
  EXPECT_EQ(requetes.load(), 3);
  EXPECT_EQ(annuaire.ListeAdresses, QStringList{QStringLiteral("http://radio.example:8000/flux")});
}

TEST_F(AnnuaireServeur, AHangingServerIsWaitedForNoLongerThanTheReadTimeOut) {
  bloquer = true;
  annuaire.DelaiLecture = 800;
  QElapsedTimer montre;
  montre.start();
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 15000));
  EXPECT_GE(montre.elapsed(), 750);
  EXPECT_FALSE(annuaire.AnnuaireRecu);
  EXPECT_TRUE(fenetre.horlogeListeIP.isActive());
  EXPECT_EQ(fenetre.horlogeListeIP.interval(), 30000);

  // A second request while the first waits: the release waits for the first
  // (at most its read time-out), then the new one runs.
  annuaire.DemanderAnnuaire(true);
  montre.restart();
  annuaire.DemanderAnnuaire(true);
  EXPECT_NE(ThreadAnnuaire, nullptr);
  EXPECT_LT(montre.elapsed(), 10000);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 15000));
}

}  // namespace
