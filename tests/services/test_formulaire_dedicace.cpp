/*
 * Checks the rules of the dedication form with plain values in and returned decisions out, so no
 * window, station or settings file is needed. A number becomes a mode, and the mode together with
 * the box's present state decides what the fields show. What is typed is turned into settings and
 * read back by a pair of functions that must share one key. For sending, the fields are trimmed,
 * checked for completeness and turned into form fields; the answer is then read as a code, which
 * gives the message and the state the form returns to.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>

#include "Decodage.h"
#include "FormulaireDedicace.h"
#include "Texte.h"

namespace {

// Enciphering and deciphering must use this same key, or the round trip of the password would not
// give the clear text back.
const QString kCle = QStringLiteral("reglages-de-test");

TEST(FormulaireDedicace, LesModesOuvrentOuFermentLaBoite) {
  EXPECT_EQ(ModeDedicace(0), TModeDedicace::Mail);
  EXPECT_EQ(ModeDedicace(1), TModeDedicace::Passe);
  // Every number other than 0 and 1 closes the box, negative ones included. The last value is the
  // smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int literal.
  for (int n : {-1, 2, 3, -2147483647 - 1}) EXPECT_EQ(ModeDedicace(n), TModeDedicace::Fermee) << n;
}

TEST(FormulaireDedicace, UneBoiteFermeeSOuvreAvecLesReglages) {
  for (int n : {0, 1}) {
    for (bool masque : {false, true}) {
      // The second argument says whether the box is already open. When it is not, the previous
      // masking must not matter: with n = 0 and masque true, both fields are still filled and the
      // masking comes off.
      const TDecisionModeDedicace d = AppliquerModeDedicace(n, false, masque);
      EXPECT_EQ(d.Titre, QStringLiteral("Envoie ta dédicace !"));
      EXPECT_TRUE(d.ChampsActifs);
      EXPECT_EQ(d.Remplissage, TRemplissageDedicace::PseudoEtSecond);
      EXPECT_TRUE(d.ChangerSecond);
      EXPECT_EQ(d.Masque, n == 1);
      EXPECT_EQ(d.TexteBleu, n == 0);
      EXPECT_EQ(d.LibelleSecond, n == 1 ? QStringLiteral("Ton passe :") : QStringLiteral("Ton mail :"));
    }
  }
}

// In an open box the second field is refilled only if the masking in force differs from the one
// the mode asks for. That keeps a repeated mode from overwriting what the listener is typing, and
// a real change leaves the nickname alone.
TEST(FormulaireDedicace, UnChangementDeModeRemplitLeSecondChampSeulement) {
  // 'dedi:1' while in mail mode: the stored password, masked.
  TDecisionModeDedicace d = AppliquerModeDedicace(1, true, false);
  EXPECT_EQ(d.Remplissage, TRemplissageDedicace::Second);
  EXPECT_TRUE(d.Masque);
  // 'dedi:1' again: the fields stay as they are.
  d = AppliquerModeDedicace(1, true, true);
  EXPECT_EQ(d.Remplissage, TRemplissageDedicace::Aucun);
  EXPECT_TRUE(d.Masque);
  EXPECT_TRUE(d.ChampsActifs);
  // Back to mail mode: the stored address, in blue.
  d = AppliquerModeDedicace(0, true, true);
  EXPECT_EQ(d.Remplissage, TRemplissageDedicace::Second);
  EXPECT_FALSE(d.Masque);
  EXPECT_TRUE(d.TexteBleu);
  EXPECT_EQ(AppliquerModeDedicace(0, true, false).Remplissage, TRemplissageDedicace::Aucun);
}

TEST(FormulaireDedicace, FermerVideLesChampsSansToucherAuxReglages) {
  for (int n : {2, -1}) {  // 'dedi:2', and 'dedi:x' read as -1
    for (bool masque : {false, true}) {
      const TDecisionModeDedicace d = AppliquerModeDedicace(n, true, masque);
      EXPECT_EQ(d.Mode, TModeDedicace::Fermee);
      EXPECT_EQ(d.Titre, QStringLiteral("Dédicaces désactivées"));
      EXPECT_FALSE(d.ChampsActifs);
      EXPECT_EQ(d.Remplissage, TRemplissageDedicace::Vider);
      EXPECT_FALSE(d.ChangerSecond);  // the masking stays as it was
      // No new label goes with ChangerSecond false: closing leaves the second field's presentation
      // alone and only empties its text.
      EXPECT_TRUE(d.LibelleSecond.isEmpty());
    }
  }
  // Closing reads and writes no setting.
  EXPECT_TRUE(
      SecondDepuisReglages(TModeDedicace::Fermee, QStringLiteral("a@b.cd"), Chiffrer(QStringLiteral("x"), kCle), kCle)
          .isEmpty());
}

TEST(FormulaireDedicace, LeMotDePasseEstGardeChiffre) {
  // The third argument picks the setting the second field goes to, "Passe" or "Mail". The other
  // one is absent from the list, so storing in one mode cannot overwrite the value kept for the
  // other.
  const QList<std::pair<QString, QString>> passe =
      ReglagesDedicace(QStringLiteral("Zoé"), QStringLiteral("sécret"), true, kCle);
  ASSERT_EQ(passe.size(), 2);
  EXPECT_EQ(passe[0], std::make_pair(QStringLiteral("Pseudo"), QStringLiteral("Zoé")));
  EXPECT_EQ(passe[1].first, QStringLiteral("Passe"));
  EXPECT_NE(passe[1].second, QStringLiteral("sécret"));
  // Reading back with an empty address shows that password mode takes its value from the
  // enciphered setting alone.
  EXPECT_EQ(SecondDepuisReglages(TModeDedicace::Passe, QString(), passe[1].second, kCle), QStringLiteral("sécret"));
  const QList<std::pair<QString, QString>> mail =
      ReglagesDedicace(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), false, kCle);
  ASSERT_EQ(mail.size(), 2);
  EXPECT_EQ(mail[1], std::make_pair(QStringLiteral("Mail"), QStringLiteral("zoe@radio.fr")));
  EXPECT_EQ(SecondDepuisReglages(TModeDedicace::Mail, QStringLiteral("zoe@radio.fr"), QString(), kCle),
            QStringLiteral("zoe@radio.fr"));
}

TEST(FormulaireDedicace, LesTouchesDesChamps) {
  using C = TChampDedicace;
  using T = TToucheDedicace;
  // The codes are 27 for escape, 10 for line feed and 13 for carriage return. In the memo 13 is
  // left alone so that it still makes a new line, and 10 sends; in the one-line fields 13 moves on
  // and 10 has no special effect.
  const std::tuple<C, char16_t, T> cas[] = {
      {C::Pseudo, 27, T::Avaler},       {C::Second, 27, T::Avaler},  {C::Memo, 27, T::Avaler},
      {C::Memo, 10, T::Envoyer},        {C::Memo, 13, T::Laisser},   {C::Pseudo, 13, T::ChampSuivant},
      {C::Second, 13, T::ChampSuivant}, {C::Pseudo, 10, T::Laisser}, {C::Second, u'a', T::Laisser}};
  for (const auto& [champ, touche, attendu] : cas)
    EXPECT_EQ(ToucheDedicace(champ, touche), attendu) << int(champ) << ' ' << int(touche);
}

TEST(FormulaireDedicace, LEmpreinteEstCelleDesOctetsWindows1252) {
  // These two digests are the well-known SHA-1 values, written out so that the check does not
  // depend on the hash class used further down. They also fix the form: lower-case hexadecimal.
  EXPECT_EQ(EmpreinteSHA1(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
  EXPECT_EQ(EmpreinteSHA1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
  // "é" and "€" are one byte each (0xE9, 0x80), not their UTF-8 forms.
  const QString accentue = QStringLiteral("motdépasse€");
  const QByteArray octets = VersWindows1252(accentue);
  // Eleven characters must give eleven bytes; UTF-8 would take 14, two for "é" and three for "€".
  // A digest over those bytes would be a different one, as the last check confirms.
  ASSERT_EQ(octets.size(), 11);
  EXPECT_EQ(EmpreinteSHA1(accentue),
            QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha1).toHex()));
  EXPECT_NE(EmpreinteSHA1(accentue),
            QString::fromLatin1(QCryptographicHash::hash(accentue.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

TEST(FormulaireDedicace, LeFormulaireALesTroisChampsDansLOrdre) {
  // Spaces, tabs and line ends around each value are dropped, while the spaces inside the text
  // stay. The names and their order below are what the request carries.
  const TDedicace mail = DedicaceDepuisChamps(QStringLiteral("  Zoé "), QStringLiteral(" zoe@radio.fr\t"),
                                              QStringLiteral("\r\nBonjour à tous !\r\n"), false);
  ASSERT_TRUE(DedicaceComplete(mail));
  QList<TChampFormulaire> champs = FormulaireDedicace(mail);
  ASSERT_EQ(champs.size(), 3);
  EXPECT_EQ(champs[0].Nom, QStringLiteral("pseudo"));
  EXPECT_EQ(champs[0].Valeur, QStringLiteral("Zoé"));
  EXPECT_EQ(champs[1].Nom, QStringLiteral("passemail"));
  EXPECT_EQ(champs[1].Valeur, QStringLiteral("zoe@radio.fr"));
  EXPECT_EQ(champs[2].Nom, QStringLiteral("dedicace"));
  EXPECT_EQ(champs[2].Valeur, QStringLiteral("Bonjour à tous !"));

  // Password mode: the digest, even of an empty password.
  const TDedicace passe =
      DedicaceDepuisChamps(QStringLiteral("Alice"), QStringLiteral("  "), QStringLiteral("Salut"), true);
  ASSERT_TRUE(DedicaceComplete(passe));
  champs = FormulaireDedicace(passe);
  ASSERT_EQ(champs.size(), 3);
  EXPECT_EQ(champs[1].Nom, QStringLiteral("passemail"));
  EXPECT_EQ(champs[1].Valeur, QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
  // Built directly, the structure holds the password in clear, so the digest is made when the form
  // fields are produced. Hashing it earlier as well would send the digest of a digest.
  EXPECT_EQ(
      FormulaireDedicace({QStringLiteral("Alice"), QStringLiteral("motdepasse"), QStringLiteral("x"), true})[1].Valeur,
      EmpreinteSHA1(QStringLiteral("motdepasse")));
}

TEST(FormulaireDedicace, UnFormulaireIncompletNePartPas) {
  const QString pseudo = QStringLiteral("Zoé");
  const QString mail = QStringLiteral("zoe@radio.fr");
  const QString texte = QStringLiteral("Bonjour");
  // Each row breaks one condition, in the order nickname, second field, text, password mode. In
  // mail mode the address must also look like one: "zoe@radio" fails for want of a dot in its
  // domain.
  const TDedicace cas[] = {{QString(), mail, texte, false},
                           {pseudo, mail, QString(), false},
                           {pseudo, QStringLiteral("zoe@radio"), texte, false},
                           {pseudo, QString(), texte, false},
                           {QString(), QStringLiteral("x"), texte, true},
                           {pseudo, QStringLiteral("x"), QString(), true}};
  for (const TDedicace& d : cas) EXPECT_FALSE(DedicaceComplete(d)) << d.PasseMail.toStdString();
  EXPECT_TRUE(DedicaceComplete({pseudo, QStringLiteral("pas une adresse"), texte, true}));
  // The constant is read by the same function as an answer and gives 4, so a form that is
  // incomplete has its own message without a separate path.
  EXPECT_EQ(CodeDedicace(QString::fromLatin1(kReponseDedicaceIncomplete)), 4);
  EXPECT_EQ(MessageDedicace(4), QStringLiteral("Message non envoyé !"));
}

TEST(FormulaireDedicace, LaReponseChoisitLeMessage) {
  // The answer is trimmed, then must be one whole number from 0 to 5; anything else becomes 1. So
  // "0 0" is refused although it starts with a valid code, and 99999999999 because it exceeds a
  // 32-bit int.
  const std::pair<const char*, int> cas[] = {
      {"0", 0}, {" 0 ", 0}, {"\r\n2\r\n", 2}, {"3", 3},   {"4", 4},           {"5", 5},     {"", 1},
      {"6", 1}, {"-1", 1},  {"OK", 1},        {"0 0", 1}, {"99999999999", 1}, {"<html>", 1}};
  for (auto [reponse, code] : cas) EXPECT_EQ(CodeDedicace(QString::fromLatin1(reponse)), code) << reponse;
  const std::pair<int, QString> messages[] = {
      {0, QStringLiteral("Dédicace envoyée !")},        {1, QStringLiteral("Accès impossible !")},
      {2, QStringLiteral("Identifiants incorrects !")}, {3, QStringLiteral("Merci de patienter\rentre chaque envoi !")},
      {4, QStringLiteral("Message non envoyé !")},      {5, QStringLiteral("Identifiants incorrects !")}};
  for (const auto& [code, message] : messages) {
    EXPECT_EQ(MessageDedicace(code), message) << code;
    // Codes 2 and 5 show the same message, but 5 alone also asks for the document again, so the
    // two must not be merged.
    EXPECT_EQ(RedemanderDocument(code), code == 5) << code;
  }
  // A failed request leaves the answer empty.
  EXPECT_EQ(MessageDedicace(CodeDedicace(QString())), QStringLiteral("Accès impossible !"));
  EXPECT_EQ(AdresseDedicaces(QStringLiteral("http://h:1")), QStringLiteral("http://h:1/~antenne/dedicaces.php"));
}

TEST(FormulaireDedicace, LaFinDEnvoiRendLesChampsEtLeFocus) {
  // The second argument comes back as NewsletterActive whatever the code is, so the newsletter
  // button is restored according to the offer and not to the success of the sending.
  TFinEnvoi fin = FinDedicace(CodeDedicace(QStringLiteral(" 0 ")), false);
  EXPECT_EQ(fin.Info, QStringLiteral("Dédicace envoyée !"));
  EXPECT_FALSE(fin.NewsletterActive);
  EXPECT_EQ(fin.Focus, TChampDedicace::Pseudo);
  EXPECT_FALSE(fin.RedemanderDocument);
  fin = FinDedicace(5, true);
  EXPECT_TRUE(fin.NewsletterActive);
  EXPECT_TRUE(fin.RedemanderDocument);
}

}  // namespace
