#include "ClientHttp.h"
#include "OutilsStation.h"
#include "ServeurHttp.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <stdexcept>

using station::test::AssurerApplication;

namespace {

// A worker whose run is given by the test.
class ThreadEssai : public TThreadIndy {
 public:
  explicit ThreadEssai(std::function<void(ThreadEssai&)> corps)
      : TThreadIndy(QStringLiteral("http://127.0.0.1:1/"), 1000), corps_(std::move(corps)) {}
  using TThreadIndy::Synchroniser;
  std::atomic<bool> fini{false};

 protected:
  void run() override {
    corps_(*this);
    fini = true;
  }

 private:
  std::function<void(ThreadEssai&)> corps_;
};

struct Threads : ::testing::Test {
  // The references as the program's owners keep them.
  TThreadIndy* ThreadAnnuaire = nullptr;
  TThreadIndy* ThreadMiseAJour = nullptr;
  TThreadIndy* ThreadConnectes = nullptr;
  TThreadIndy* ThreadDedicace = nullptr;
  TThreadIndy* ThreadNewsletter = nullptr;

  void SetUp() override { AssurerApplication(); }
  void TearDown() override { LibererTout(); }
  void LibererTout() {
    LibererThreads({{&ThreadAnnuaire},
                    {&ThreadMiseAJour},
                    {&ThreadConnectes},
                    {&ThreadDedicace, TLiberation::LaisserFinir},
                    {&ThreadNewsletter, TLiberation::LaisserFinir}});
  }
};

TEST_F(Threads, LaRemiseSeFaitSurLeFilPrincipalEtRapporteLesErreurs) {
  QThread* principal = QThread::currentThread();
  std::atomic<bool> surPrincipal{false};
  std::atomic<bool> erreurRevenue{false};
  auto* t = new ThreadEssai([&](ThreadEssai& moi) {
    moi.Synchroniser([&] { surPrincipal = QThread::currentThread() == principal; });
    try {
      moi.Synchroniser([] { throw std::runtime_error("étape en échec"); });
    } catch (const std::runtime_error& e) {
      erreurRevenue = std::string(e.what()) == "étape en échec";
    }
  });
  ThreadConnectes = t;
  t->start();
  EXPECT_TRUE(station::test::AttendreQue([&] { return t->fini.load(); }, 20000));
  EXPECT_TRUE(surPrincipal);
  EXPECT_TRUE(erreurRevenue);
  LibererThread(ThreadConnectes);
  EXPECT_EQ(ThreadConnectes, nullptr);
}

TEST_F(Threads, LibererUnFilBloqueDansSaRemiseNeBloquePas) {
  std::atomic<bool> etapeFaite{false};
  auto* t = new ThreadEssai([&](ThreadEssai& moi) { moi.Synchroniser([&] { etapeFaite = true; }); });
  ThreadDedicace = t;
  t->start();
  // The main thread goes straight into the release, without an event loop:
  // the worker's hand-back is served by the release's own wait.
  LibererThread(ThreadDedicace);
  EXPECT_TRUE(etapeFaite);
  EXPECT_EQ(ThreadDedicace, nullptr);
}

TEST_F(Threads, LaLiberationAttendLaFinDuFilAuDelaDUneSeconde) {
  std::atomic<bool> fin{false};
  auto* t = new ThreadEssai([&](ThreadEssai&) {
    QThread::msleep(1500);
    fin = true;
  });
  ThreadMiseAJour = t;
  t->start();
  LibererThread(ThreadMiseAJour);
  EXPECT_TRUE(fin);  // freed only once ended
}

TEST_F(Threads, LiberationDUneReferenceVideEtDUnFilTermine) {
  TThreadIndy* vide = nullptr;
  LibererThread(vide);
  auto* t = new ThreadEssai([](ThreadEssai&) {});
  ThreadNewsletter = t;
  t->start();
  ASSERT_TRUE(t->wait(20000));
  EXPECT_EQ(t->URL, QStringLiteral("http://127.0.0.1:1/"));  // fields readable after the end
  LibererThread(ThreadNewsletter);
  EXPECT_EQ(ThreadNewsletter, nullptr);
}

TEST_F(Threads, UnSecondLancementAttendLePremierFilPuisDemarreLeNouveau) {
  std::atomic<bool> premierFini{false};
  std::atomic<bool> secondDemarre{false};
  LancerThread(ThreadConnectes, [&] {
    return new ThreadEssai([&](ThreadEssai& moi) {
      QThread::msleep(800);
      moi.Synchroniser([] {});
      premierFini = true;
    });
  });
  LancerThread(ThreadConnectes, [&] {
    // Created only once the first has ended.
    EXPECT_TRUE(premierFini);
    return new ThreadEssai([&](ThreadEssai&) { secondDemarre = true; });
  });
  ASSERT_NE(ThreadConnectes, nullptr);
  EXPECT_TRUE(ThreadConnectes->wait(20000));
  EXPECT_TRUE(secondDemarre);

  // A creation that fails leaves the reference empty and reaches the owner.
  EXPECT_THROW(LancerThread(ThreadConnectes, []() -> TThreadIndy* { throw std::runtime_error("échec"); }),
               std::runtime_error);
  EXPECT_EQ(ThreadConnectes, nullptr);
}

TEST_F(Threads, LesFilsSontLiberesQuandLApplicationVaQuitter) {
  std::atomic<int> etapes{0};
  const auto liaison = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                        QCoreApplication::instance(), [this] { LibererTout(); });
  QTimer::singleShot(0, QCoreApplication::instance(), [&] {
    auto* a = new ThreadEssai([&](ThreadEssai& moi) {
      QThread::msleep(300);
      moi.Synchroniser([&] { ++etapes; });
    });
    auto* b = new ThreadEssai([&](ThreadEssai& moi) {
      QThread::msleep(200);
      moi.Synchroniser([&] { ++etapes; });
    });
    ThreadAnnuaire = a;
    ThreadDedicace = b;
    a->start();
    b->start();
    QCoreApplication::quit();
  });
  // A guard in case the quit never comes.
  QTimer garde;
  garde.setSingleShot(true);
  QObject::connect(&garde, &QTimer::timeout, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
  garde.start(30000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(etapes.load(), 2);
  EXPECT_EQ(ThreadAnnuaire, nullptr);
  EXPECT_EQ(ThreadDedicace, nullptr);
  QObject::disconnect(liaison);
}

TEST_F(Threads, LaReferenceGardeLeFilJusquASaFin) {
  // The worker's hand-back runs inside the release's wait: it still sees a
  // request under way.
  std::atomic<int> vue{-1};
  auto* t = new ThreadEssai([&](ThreadEssai& moi) {
    QThread::msleep(200);
    moi.Synchroniser([&] { vue = ThreadConnectes != nullptr ? 1 : 0; });
  });
  ThreadConnectes = t;
  t->start();
  LibererThread(ThreadConnectes);
  EXPECT_EQ(vue.load(), 1);
  EXPECT_EQ(ThreadConnectes, nullptr);
}

TEST_F(Threads, UneLiberationPendantLAttenteDUneAutreNeLibereQuUneFois) {
  // A request of the same kind made by an event served during the wait: the
  // first worker is freed once, the new one stays in the reference.
  std::atomic<bool> secondFini{false};
  ThreadEssai* second = nullptr;
  auto* premier = new ThreadEssai([](ThreadEssai&) { QThread::msleep(300); });
  ThreadConnectes = premier;
  premier->start();
  QTimer::singleShot(50, QCoreApplication::instance(), [&] {
    LancerThread(ThreadConnectes, [&] {
      EXPECT_TRUE(premier->isFinished());
      second = new ThreadEssai([&](ThreadEssai&) { secondFini = true; });
      return second;
    });
  });
  LibererThread(ThreadConnectes);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ThreadConnectes, second);
  EXPECT_TRUE(second->wait(20000));
  EXPECT_TRUE(secondFini);
}

// A worker that makes one request through its prepared client and tells the
// outcome (on its own thread) as it ends.
class ThreadRequete : public TThreadIndy {
 public:
  using TRappel = std::function<void(bool reussi, const QString& reponse)>;
  ThreadRequete(const QString& url, bool envoi, TRappel rappel)
      : TThreadIndy(url, 5000), envoi_(envoi), rappel_(std::move(rappel)) {
    DelaiTotal = 8000;
  }

 protected:
  void run() override {
    bool reussi = false;
    try {
      TClientHttp client;
      PreparerClient(client);
      Reponse = envoi_ ? client.PostFormulaire(URL, {{QStringLiteral("email"), QStringLiteral("a@b.c")}})
                       : client.GetTexte(URL);
      reussi = true;
    } catch (const TErreurHttp&) {
      // The outcome is told below.
    }
    rappel_(reussi, Reponse);
  }

 private:
  bool envoi_;
  TRappel rappel_;
};

struct ThreadsServeur : Threads {
  station::test::ServeurHttp serveur;
  void SetUp() override {
    Threads::SetUp();
    // One byte every 1.5 s, for ever: never silent long enough for the read
    // time-out.
    serveur.serveur.Get("/goutte", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t envoye, httplib::DataSink& sink) {
        if (envoye > 0 && serveur.Suspendre(std::chrono::milliseconds(1500))) return false;
        return sink.write("x", 1);
      });
    });
    serveur.serveur.Post("/lent", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("merci", "text/plain");
    });
    serveur.Demarrer();
  }
  QString Url(const char* chemin) { return QString::fromStdString(serveur.Adresse(chemin)); }
};

TEST_F(ThreadsServeur, UneRequeteQuiDegoutteFinitASaBorneTotale) {
  std::atomic<int> issue{-1};
  ThreadRequete t(Url("/goutte"), false, [&](bool reussi, const QString&) { issue = reussi ? 1 : 0; });
  // Each byte comes well within the read time-out.
  t.DelaiLecture = 2000;
  t.DelaiTotal = 4500;
  QElapsedTimer montre;
  montre.start();
  t.start();
  ASSERT_TRUE(t.wait(20000));
  EXPECT_EQ(issue.load(), 0);
  EXPECT_GE(montre.elapsed(), 4400);
  EXPECT_LT(montre.elapsed(), 15000);
}

TEST_F(ThreadsServeur, AQuitterUnEnvoiEnCoursFinitLesAutresSArretentAussitot) {
  QElapsedTimer montre;
  std::atomic<int> connectes{-1};
  std::atomic<qint64> finConnectesMs{-1};
  std::atomic<int> newsletter{-1};
  ThreadConnectes = new ThreadRequete(Url("/goutte"), false, [&](bool reussi, const QString&) {
    finConnectesMs = montre.elapsed();
    connectes = reussi ? 1 : 0;
  });
  ThreadNewsletter = new ThreadRequete(Url("/lent"), true, [&](bool reussi, const QString& reponse) {
    newsletter = reussi && reponse == QStringLiteral("merci") ? 1 : 0;
  });
  ThreadConnectes->start();
  ThreadNewsletter->start();
  QThread::msleep(300);
  montre.start();
  LibererTout();
  // The listener count stops at once; the newsletter post gets its answer.
  EXPECT_EQ(connectes.load(), 0);
  EXPECT_LT(finConnectesMs.load(), 3000);
  EXPECT_EQ(newsletter.load(), 1);
  EXPECT_EQ(ThreadConnectes, nullptr);
  EXPECT_EQ(ThreadNewsletter, nullptr);
}

}  // namespace
