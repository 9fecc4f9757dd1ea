// Replays the corpus kept for one libFuzzer target (tests/fuzz/corpus/<target>
// and its starting inputs) through the target's own entry point, in the
// ordinary build: an input that once crashed or broke a check is a test.
// tests/fuzz/regressions/<target> holds inputs replayed here but kept out of
// the fuzzer's corpus: answers at the 4 MiB bound, too slow to mutate.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille);

namespace {

QStringList Entrees() {
  QStringList chemins;
  const QDir corpus(QString::fromUtf8(AMP_CORPUS));
  const QString regressions = corpus.filePath(QStringLiteral("../../regressions/") + corpus.dirName());
  for (const QString& dossier : {corpus.path(), QString::fromUtf8(AMP_GRAINES), regressions}) {
    const QDir d(dossier);
    if (!d.exists()) continue;
    for (const QString& nom : d.entryList(QDir::Files, QDir::Name)) chemins << d.filePath(nom);
  }
  return chemins;
}

#define TEST_CORPUS(cible) TEST(CorpusFuzz, cible)

TEST_CORPUS(AMP_CIBLE) {
  const QStringList chemins = Entrees();
  ASSERT_FALSE(chemins.isEmpty()) << AMP_CORPUS;
  for (const QString& chemin : chemins) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
    const QByteArray octets = f.readAll();
    SCOPED_TRACE(chemin.toStdString());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(octets.constData()),
                                     static_cast<size_t>(octets.size())),
              0);
  }
}

}  // namespace
