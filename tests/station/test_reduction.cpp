// A document is reduced on its worker to the lines whose effects still show:
// the receivers end in the state that every line applied in order leaves,
// and the main thread applies a handful of lines whatever the length.
#include "DocumentAnnuaire.h"
#include "LectureAnnuaire.h"
#include "ModeleDocument.h"
#include "OutilsStation.h"
#include "ReductionDocument.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using station::test::ApresChaqueLigne;
using station::test::ApresReduction;
using station::test::EtatRecepteurs;
using station::test::JournalDocument;
using station::test::ListePodcasts;
using station::test::ValeurPodcasts;

namespace {

// The states a document may find the receivers in.
QVector<EtatRecepteurs> Departs() {
  EtatRecepteurs ferme;  // the box closed, fields typed, no message
  // Each state starts as a copy of an earlier one, so a field set on mail also reaches passe and
  // message, while what passe adds stays out of message, which copies mail.
  EtatRecepteurs mail = ferme;
  mail.champsActifs = true;
  mail.mode = 1;
  EtatRecepteurs passe = mail;
  passe.masque = true;
  passe.modePasse = true;
  passe.mode = 2;
  EtatRecepteurs message = mail;  // a message scrolling
  message.message = QStringLiteral("Bonjour");
  // The label repeats the message text behind a "message:" prefix, so the two strings have to be
  // changed together.
  message.etiquette = QStringLiteral("message:Bonjour");
  return {ferme, mail, passe, message};
}

// Runs the same text by two routes from each of the four starting states: applied line by line,
// which serves as the reference, and reduced first. The end states are compared through their
// descriptions, so a failure prints both in readable form. The checks are EXPECT, so one failing
// start does not hide the results of the others.
void VerifierMemeEffet(const QString& texte, const char* nom) {
  for (const EtatRecepteurs& depart : Departs()) {
    qsizetype lignes = 0;
    const EtatRecepteurs attendu = ApresChaqueLigne(depart, texte);
    const EtatRecepteurs obtenu = ApresReduction(depart, texte, nullptr, &lignes);
    EXPECT_EQ(obtenu.Decrire(), attendu.Decrire())
        << nom << "\n"
        << texte.toStdString() << "\nfrom " << depart.Decrire().toStdString();
    // Equality alone would also hold if nothing were dropped; this bound is what shows that the
    // text was really shortened.
    EXPECT_LE(lignes, TReductionDocument::kNombreMaxLignes) << nom;
  }
}

TEST(Reduction, LesSuitesOuLOrdreCompteGardentLeurSens) {
  const QString bonne = QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(2));
  // This value decodes to well-formed XML that has no "podcasts" element, so it differs both from
  // an empty "podcasts:" line and from a damaged value.
  const QString sansListe = QStringLiteral("podcasts:") + ValeurPodcasts(QStringLiteral("<r><autre/></r>"));
  const struct {
    const char* nom;
    QString texte;
  } cas[] = {
      {"un autre message puis le même", QStringLiteral("msg:Bonjour\nmsg:Salut\nmsg:Bonjour")},
      {"le même message deux fois", QStringLiteral("msg:Bonjour\nmsg:Bonjour")},
      {"des blancs autour", QStringLiteral("msg: Bonjour \nmsg:Bonjour\nmsg:Bonjour")},
      {"un et commercial", QStringLiteral("msg:A&B\nmsg:A&&B\nmsg:A&B")},
      {"un message puis le compte", QStringLiteral("msg:Salut\ncon:3")},
      {"le compte puis un message vide", QStringLiteral("con:3\nmsg:")},
      {"le compte puis deux messages", QStringLiteral("msg:Salut\ncon:3\nmsg:Salut\nmsg:Salut")},
      {"fermée puis ouverte", QStringLiteral("dedi:0\ndedi:-1\ndedi:0\ndedi:1\ndedi:0")},
      {"fermée loin derrière", QStringLiteral("dedi:x\ndedi:0\ndedi:1\ndedi:0\ndedi:1\ndedi:0")},
      {"fermée à la fin", QStringLiteral("dedi:1\ndedi:0\ndedi:2")},
      {"mail passe mail", QStringLiteral("dedi:0\ndedi:1\ndedi:0")},
      {"la lettre avant le mode", QStringLiteral("newsletter:1\ndedi:1")},
      {"la lettre après le mode", QStringLiteral("dedi:1\nnewsletter:1\ndedi:0")},
      {"la lettre entre deux", QStringLiteral("dedi:0\nnewsletter:1\ndedi:1\nnewsletter:1\ndedi:0\ndedi:-1")},
      {"saisons", QStringLiteral("season:1\nseason:2\nseason:9\nseason:x")},
      {"listes", bonne + QStringLiteral("\n") + sansListe + QStringLiteral("\ncon:2")},
      {"liste vidée puis gardée", bonne + QStringLiteral("\npodcasts:\n") + sansListe},
      {"liste abîmée", bonne + QStringLiteral("\npodcasts:QUJD")},
  };
  for (const auto& c : cas) VerifierMemeEffet(c.texte, c.nom);
}

// Complements the hand-written sequences above with 400 documents of 1 to 30 lines drawn from 21
// possible ones. Any document longer than 21 lines must repeat a line, and repeats and reversals
// are where dropping a line could change the outcome.
TEST(Reduction, DesDocumentsTiresAuHasardGardentLeurSens) {
  const QString bonne = QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(2));
  const QString autre = QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(3));
  const QString sansListe = QStringLiteral("podcasts:") + ValeurPodcasts(QStringLiteral("<r><autre/></r>"));
  const QStringList alphabet = {"dedi:0",    "dedi:1",     "dedi:-1",  "dedi:x",  "newsletter:1", "newsletter:0",
                                "season:1",  "season:0",   "season:7", "con:3",   "con:0",        "msg:Bonjour",
                                "msg:Salut", "msg: Salut", "msg:",     "msg:A&B", "podcasts:",    "autre:1",
                                bonne,       autre,        sansListe};
  // The fixed seed draws the same documents on each run, so a failure can be reproduced.
  QRandomGenerator hasard(20261218);
  for (int essai = 0; essai < 400; ++essai) {
    QStringList lignes;
    // bounded(30) gives 0 to 29; the added 1 rules out an empty document.
    const int nombre = 1 + static_cast<int>(hasard.bounded(30));
    for (int i = 0; i < nombre; ++i) lignes << alphabet[static_cast<int>(hasard.bounded(alphabet.size()))];
    VerifierMemeEffet(lignes.join(u'\n'), "au hasard");
    // The helper's EXPECT checks do not stop this loop, so it ends here after the first failing
    // document instead of printing hundreds of similar reports.
    if (HasFailure()) break;
  }
}

TEST(Reduction, DixMilleSaisonsSAppliquentUneFois) {
  QStringList lignes;
  for (int i = 0; i < 10000; ++i) lignes << (i % 2 ? QStringLiteral("season:2") : QStringLiteral("season:1"));
  lignes << QStringLiteral("con:5");
  TDocumentAnnuaire document;
  // The journal has to be attached before Appliquer runs, since it records the effects as they
  // happen.
  JournalDocument journal(document);
  document.Appliquer(LireDocument(lignes.join(u'\n')));
  // The last season is i = 9999, which is odd, hence "season:2". Season 1 must not appear at all:
  // 10,001 lines leave four entries, in this exact order.
  EXPECT_EQ(journal.lignes, (QStringList{QStringLiteral("saison 2"), QStringLiteral("intervalle 300000"),
                                         QStringLiteral("reinitialiser"), QStringLiteral("connectes 5 connectés")}));
}

TEST(Reduction, UnDocumentDeQuatreMioSeReduitAQuelquesLignes) {
  // Every kind of line, over and over, as much as a 4 MiB answer holds.
  const QString motif = QStringLiteral(
      "dedi:0\ndedi:1\ndedi:-1\nnewsletter:1\nseason:1\nseason:2\ncon:3\nmsg:Bonjour\nmsg:Salut\npodcasts:\n");
  // The pattern is 91 characters, so the division gives 46,091 copies: 4,194,281 characters and
  // 460,910 lines, just under 4 MiB.
  const QString texte = motif.repeated(4 * 1024 * 1024 / motif.size());
  const TDocumentLu lu = LireDocument(texte);
  EXPECT_LE(lu.Lignes.size(), TReductionDocument::kNombreMaxLignes);
  // The comparison uses only 50 copies, or 500 lines, because the reference route applies every
  // line from each starting state. That is already enough for each kind of line to come before and
  // after every other.
  VerifierMemeEffet(motif.repeated(50), "motif");
}

TEST(Reduction, UnMessageEstCoupeALaLecture) {
  const TDocumentLu lu = LireDocument(QStringLiteral("msg:") + QString(4 * 1024 * 1024, u'M'));
  // An ASSERT, because the next line indexes the first element.
  ASSERT_EQ(lu.Lignes.size(), 1);
  EXPECT_EQ(lu.Lignes[0].Valeur, QString(kLongueurMaxMessage, u'M'));
  // A short one stays whole.
  EXPECT_EQ(LireDocument(QStringLiteral("msg:Bonne écoute")).Lignes[0].Valeur, QStringLiteral("Bonne écoute"));
}

// A long value is replaced by the number it reads as: 201 characters of blanks around a 1 become
// "1", and 200 letters that give no number become "-1". A short value is kept as received, blanks
// included, as the last check shows.
TEST(Reduction, UneLongueLettreSeLitCommeLeNombreQuElleDonne) {
  const QString longue = QString(100, u' ') + QStringLiteral("1") + QString(100, u' ');
  EXPECT_EQ(LireDocument(QStringLiteral("newsletter:") + longue).Lignes[0].Valeur, QStringLiteral("1"));
  EXPECT_EQ(LireDocument(QStringLiteral("newsletter:") + QString(200, u'x')).Lignes[0].Valeur, QStringLiteral("-1"));
  EXPECT_EQ(LireDocument(QStringLiteral("newsletter: 1 ")).Lignes[0].Valeur, QStringLiteral(" 1 "));
}

TEST(Reduction, SeulesLesDernieresListesSontDecodees) {
  // Many lists: the last that gives a list stands, however many came before.
  const QString sansListe = QStringLiteral("podcasts:") + ValeurPodcasts(QStringLiteral("<r><autre/></r>"));
  QStringList lignes;
  // Sizes cycle through 1, 2 and 3, so neighbouring lists can be told apart. The last one, i =
  // 999, has 1 + 0 = 1 entry, while the one before it has 3.
  for (int i = 0; i < 1000; ++i) lignes << QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(1 + i % 3));
  lignes << sansListe;
  TDocumentLu lu = LireDocument(lignes.join(u'\n'));
  // All the list lines merge into a single one, whose Effet says what becomes of the list.
  ASSERT_EQ(lu.Lignes.size(), 1);
  EXPECT_EQ(lu.Lignes[0].Effet, TEffetPodcasts::Remplacer);
  EXPECT_EQ(lu.Lignes[0].Podcasts.size(), 1 + 999 % 3);
  // Beyond the lists kept undecoded, lists without a "podcasts" element
  // leave the older ones unknown: the list is emptied.
  for (int i = 0; i < TReductionDocument::kNombreMaxListes; ++i) lignes << sansListe;
  // The earlier lines are still there, so the last real list now has kNombreMaxListes + 1 lines
  // without a list after it.
  lu = LireDocument(lignes.join(u'\n'));
  ASSERT_EQ(lu.Lignes.size(), 1);
  EXPECT_EQ(lu.Lignes[0].Effet, TEffetPodcasts::Vider);
  // The flag is how a caller can tell that the list was emptied because a cap was reached.
  EXPECT_TRUE(lu.LimiteAtteinte);
}

}  // namespace
