/*
 * Checks the newsletter rules by value: whether the subscription is offered, where the send button
 * goes as a result, and how a request ends. The offer depends on the received value and on
 * password mode, and it drives both the button's position and the removal of the prompt. Positions
 * come in pairs, a home position and the present one, which differ while the page slides.
 */
#include <gtest/gtest.h>

#include <QString>

#include "FormulaireNewsletter.h"

namespace {

// The present left edge of the memo is 10 pixels past its home, so a result computed from the
// wrong one shows up. The newsletter button stands 5 pixels inside the memo, at 155.
TPlacesNewsletter Places(bool pageAffichee, const QString& info = {}) {
  TPlacesNewsletter p;
  p.DomicileMemo = 140;
  p.GaucheMemo = 150;  // the page is sliding in
  p.LargeurMemo = 271;
  p.LargeurEnvoyer = 60;
  p.GaucheNewsletter = 155;
  p.LargeurNewsletter = 75;
  p.PageAffichee = pageAffichee;
  p.Info = info;
  return p;
}

TEST(FormulaireNewsletter, LOffreVeutLaValeurUnHorsModePasse) {
  const std::pair<const char*, bool> cas[] = {{"1", true}, {" 1 ", true}, {"0", false},  {"2", false},
                                              {"", false}, {"x", false},  {"1x", false}, {"-1", false}};
  for (auto [valeur, offerte] : cas) {
    // The value is trimmed and must then be exactly 1: "1x" is refused, not read up to its first
    // wrong character.
    EXPECT_EQ(OffreNewsletter(QString::fromLatin1(valeur), false), offerte) << valeur;
    EXPECT_FALSE(OffreNewsletter(QString::fromLatin1(valeur), true)) << valeur;  // password mode
  }
}

TEST(FormulaireNewsletter, LeBoutonEnvoyerSePlaceAVingtPixelsOuAuCentre) {
  // 'newsletter:1', page shown: 20 pixels right of "M'inscrire".
  TDecisionNewsletter d = AppliquerNewsletter(QStringLiteral("1"), false, Places(true));
  EXPECT_TRUE(d.Proposee);
  // The 25 is the button's 5-pixel inset plus the 20-pixel gap, giving 240. The present position
  // below is 250, the same 10 pixels further as the memo.
  EXPECT_EQ(d.DomicileEnvoyer, 140 + 75 + 25);
  ASSERT_TRUE(d.GaucheEnvoyer.has_value());
  EXPECT_EQ(*d.GaucheEnvoyer, 155 + 75 + 20);
  EXPECT_FALSE(d.ViderInfo);
  // Page not shown: only the home position.
  d = AppliquerNewsletter(QStringLiteral("1"), false, Places(false));
  EXPECT_EQ(d.DomicileEnvoyer, 240);
  EXPECT_FALSE(d.GaucheEnvoyer.has_value());
  // 'newsletter:0': centred under the text (integer division), prompt removed.
  d = AppliquerNewsletter(QStringLiteral("0"), false, Places(true, InviteNewsletter()));
  EXPECT_FALSE(d.Proposee);
  // 271 - 60 is 211, halved to 105: home 245, present position 255.
  EXPECT_EQ(d.DomicileEnvoyer, 140 + (271 - 60) / 2);
  ASSERT_TRUE(d.GaucheEnvoyer.has_value());
  EXPECT_EQ(*d.GaucheEnvoyer, 150 + 105);
  EXPECT_TRUE(d.ViderInfo);
  // Any other message stays.
  d = AppliquerNewsletter(QStringLiteral("0"), false, Places(true, QStringLiteral("Dédicace envoyée !")));
  EXPECT_FALSE(d.ViderInfo);
  // Password mode: the offer stays off.
  d = AppliquerNewsletter(QStringLiteral("1"), true, Places(true, InviteNewsletter()));
  EXPECT_FALSE(d.Proposee);
  // The prompt goes even though the value is still "1", because the removal follows the resulting
  // offer.
  EXPECT_TRUE(d.ViderInfo);
}

TEST(FormulaireNewsletter, LInviteSAfficheEnEntrantSurLaPage) {
  // The bytes C3 A0 are "à" in UTF-8. The text must match exactly, since the prompt is recognised
  // by its wording when it has to be removed.
  EXPECT_EQ(InviteNewsletter(),
            QString::fromUtf8("Clique sur \"M'inscrire\" pour\rt'abonner \xc3\xa0 notre newsletter"));
  EXPECT_EQ(InfoEnEntrantPage(true), InviteNewsletter());
  EXPECT_FALSE(InfoEnEntrantPage(false).has_value());
}

TEST(FormulaireNewsletter, LaReponseChoisitLeMessage) {
  // Codes run from 0 to 3, and 1 also stands for everything unreadable or out of range, such as
  // "4". "-0" gives 0 because the answer is compared as a number.
  const std::pair<const char*, int> cas[] = {{"0", 0}, {" 3\r\n", 3}, {"2", 2}, {"4", 1},
                                             {"", 1},  {"abc", 1},    {"-0", 0}};
  for (auto [reponse, code] : cas) EXPECT_EQ(CodeNewsletter(QString::fromLatin1(reponse)), code) << reponse;
  EXPECT_EQ(MessageNewsletter(0), QStringLiteral("Demande enregistrée !\rUn mail t'a été envoyé."));
  EXPECT_EQ(MessageNewsletter(1), QStringLiteral("La demande d'inscription\rn'a pas pu aboutir."));
  EXPECT_EQ(MessageNewsletter(2), QStringLiteral("L'adresse mail est invalide."));
  EXPECT_EQ(MessageNewsletter(3), QStringLiteral("L'adresse mail\rest déjà inscrite."));
  EXPECT_EQ(CodeNewsletter(QString::fromLatin1(kReponseNewsletterInvalide)), 2);
}

TEST(FormulaireNewsletter, LeFormulaireAUnSeulChamp) {
  const QList<TChampFormulaire> champs = FormulaireNewsletter(QStringLiteral("zoé@radio.fr"));
  ASSERT_EQ(champs.size(), 1);
  EXPECT_EQ(champs[0].Nom, QStringLiteral("email"));
  EXPECT_EQ(champs[0].Valeur, QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(AdresseNewsletter(QStringLiteral("http://h:1")), QStringLiteral("http://h:1/~antenne/newsletter.php"));
}

TEST(FormulaireNewsletter, LaFinDEnvoiDonneLeFocusALAdresse) {
  // Unlike a dedication, the focus goes to the second field, which holds the address in mail mode.
  const TFinEnvoi fin = FinNewsletter(CodeNewsletter(QStringLiteral("3")), true);
  EXPECT_EQ(fin.Info, QStringLiteral("L'adresse mail\rest déjà inscrite."));
  EXPECT_TRUE(fin.NewsletterActive);
  EXPECT_EQ(fin.Focus, TChampDedicace::Second);
  EXPECT_FALSE(fin.RedemanderDocument);
  EXPECT_FALSE(FinNewsletter(0, false).NewsletterActive);
}

}  // namespace
