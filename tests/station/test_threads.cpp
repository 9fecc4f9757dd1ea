#include "OutilsStation.h"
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
  void SetUp() override { AssurerApplication(); }
  void TearDown() override { LibererThreads(); }
};

TEST_F(Threads, HandBackRunsOnTheMainThreadAndCarriesExceptionsBack) {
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

TEST_F(Threads, ReleasingAWorkerBlockedInItsHandBackDoesNotDeadlock) {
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

TEST_F(Threads, ReleaseWaitsBeyondASecondForTheWorkerToEnd) {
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

TEST_F(Threads, ReleaseOfAnEmptyReferenceAndAFinishedWorker) {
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

TEST_F(Threads, ASecondLaunchWaitsForTheFirstWorkerThenStartsTheNewOne) {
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

TEST_F(Threads, WorkersAreReleasedWhenTheApplicationIsAboutToQuit) {
  std::atomic<int> etapes{0};
  InstallerLiberationThreads();
  InstallerLiberationThreads();  // once is enough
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
}

}  // namespace
