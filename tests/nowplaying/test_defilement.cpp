// The tickers: the scroll step of a now-playing line, and the hosts' message
// with its padding, alignment, link and rotation.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include "ApplicationQt.h"

#include "Defilement.h"
#include "MiseEnPageTitre.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

// The tests compare widths measured with this same font, not fixed pixel counts for given texts,
// so they depend less on how the machine renders it.
QFont PoliceFenetre(int taille) {
  const auto polices = Ressources::EnregistrerPolices();
  QFont police(polices.Comic);
  police.setBold(true);
  police.setPixelSize(taille);
  return police;
}

// Measures what the label shows: TexteAffiche turns each "&&" into "&", so a doubled ampersand
// takes the width of one.
int Largeur(const QString& texte, int taille) {
  return QFontMetrics(PoliceFenetre(taille)).horizontalAdvance(TexteAffiche(texte));
}

// Checks both sides of the limit. At exactly the width of "Bonj" four characters fit; one pixel
// less leaves "Bon". The ASSERT makes sure that "Bon" still fits in that smaller width, without
// which the second expectation would not hold.
TEST(Defilement, LePrefixeLePlusLongQuiTientEstGarde) {
  const QFontMetrics mesure(PoliceFenetre(14));
  const QString texte = QStringLiteral("Bonjour tout le monde");
  const int quatre = Largeur(texte.left(4), 14);
  ASSERT_LT(Largeur(texte.left(3), 14), quatre - 1);
  EXPECT_EQ(PrefixeQuiTient(texte, mesure, quatre), texte.left(4));  // exactly as wide: it fits
  EXPECT_EQ(PrefixeQuiTient(texte, mesure, quatre - 1), texte.left(3));
  EXPECT_EQ(PrefixeQuiTient(texte, mesure, 100000), texte);
  EXPECT_EQ(PrefixeQuiTient(texte, mesure, 0), QString());
  EXPECT_EQ(PrefixeQuiTient(QString(), mesure, 10), QString());
}

TEST(Defilement, LePrefixeEstCeluiQueDonneLEssaiCaractereParCaractere) {
  // The text mixes a doubled "&", accents, possible ligatures (fi, ffi) and kerning pairs (AVA,
  // Wa), where the width of a prefix need not be the sum of its characters. Each prefix is
  // therefore measured as a whole.
  const QFontMetrics mesure(PoliceFenetre(14));
  const QString texte = QStringLiteral("Rock && Roll à l'été, fi fl ffi AVATAR Wave") + QString(13, u' ');
  // The reference result stops at the first prefix that is too wide and keeps the one before it.
  // Starting at -1 covers a width in which even one character cannot fit, which gives an empty
  // prefix.
  for (int largeur = -1; largeur <= 400; ++largeur) {
    QString attendu = texte;
    for (qsizetype n = 1; n <= texte.size(); ++n)
      if (mesure.horizontalAdvance(TexteAffiche(texte.left(n))) > largeur) {
        attendu = texte.left(n - 1);
        break;
      }
    ASSERT_EQ(PrefixeQuiTient(texte, mesure, largeur), attendu) << largeur;
  }
}

TEST(Defilement, UnTitreDeCaracteresSansLargeurTientEntier) {
  // The longest title a stream's metadata can carry, made of characters
  // that take no width: the step stays a few measures.
  TTitreArtisteDefilant ligne{QString(4080, QChar(0x200B)) + QStringLiteral("abc"), 0, 229};
  const auto legende = FaireDefiler(ligne, PoliceFenetre(14));
  ASSERT_TRUE(legende.has_value());
  // 4080 characters without width and "abc" make 4083. The first step moves to position 1, whose
  // ring is the whole text followed by its first character again, hence 4084.
  EXPECT_EQ(legende->size(), 4084);
}

// Positions count from 1. The ring starts at that character, goes round the text and ends on the
// starting character again, so it is one longer than the text: position 2 of "abcd" gives "bcda"
// and then "b". Positions outside 1 to 4 return the text unchanged.
TEST(Defilement, LAnneauCommenceALaPosition) {
  const QString texte = QStringLiteral("abcd");
  EXPECT_EQ(TexteEnAnneau(texte, 1), QStringLiteral("abcda"));
  EXPECT_EQ(TexteEnAnneau(texte, 2), QStringLiteral("bcdab"));
  EXPECT_EQ(TexteEnAnneau(texte, 4), QStringLiteral("dabcd"));
  EXPECT_EQ(TexteEnAnneau(texte, 0), texte);
  EXPECT_EQ(TexteEnAnneau(texte, 5), texte);
}

// Position 0 means not yet started. "Orage" and 13 blanks make 18 characters, so the position runs
// from 1 to 18 and then goes back to 1, never to 0. The second round proves that wrap, and the
// huge width keeps any caption from being cut.
TEST(Defilement, LaPositionTourneUnDeuxJusquALaLongueurPuisUn) {
  TTitreArtisteDefilant ligne{QStringLiteral("Orage") + QString(13, u' '), 0, 100000};
  const QFont police = PoliceFenetre(14);
  const int longueur = static_cast<int>(ligne.Texte.size());
  for (int tour = 0; tour < 2; ++tour) {
    for (int attendue = 1; attendue <= longueur; ++attendue) {
      const auto legende = FaireDefiler(ligne, police);
      ASSERT_TRUE(legende.has_value());
      EXPECT_EQ(ligne.Position, attendue);
      EXPECT_EQ(*legende, TexteEnAnneau(ligne.Texte, attendue));
    }
  }
  // After the last character and the 13 blanks the line starts again.
  EXPECT_EQ(*FaireDefiler(ligne, police), ligne.Texte + QStringLiteral("O"));
  EXPECT_EQ(ligne.Position, 1);
}

TEST(Defilement, UneLigneEtroiteMontreCeQuiTientDeLAnneau) {
  const QFont police = PoliceFenetre(14);
  const QString titre = QStringLiteral("Une très longue émission de radio qui ne tient pas sur une ligne");
  TTitreArtisteDefilant ligne{titre + QString(13, u' '), 0, 229};
  QStringList legendes;
  // The first step shows the line from its first character, since it moves from 0 to 1; the next
  // two each drop one more character from the front.
  for (int pas = 0; pas < 3; ++pas) legendes << *FaireDefiler(ligne, police);
  EXPECT_TRUE(titre.startsWith(legendes[0]));
  EXPECT_TRUE(titre.mid(1).startsWith(legendes[1]));
  EXPECT_TRUE(titre.mid(2).startsWith(legendes[2]));
  for (const QString& l : legendes) {
    EXPECT_LE(Largeur(l, 14), 229);
    // An empty caption would pass the prefix and width checks above, so a minimum length is
    // required too.
    EXPECT_GT(l.size(), 10);
  }
}

TEST(Defilement, UnEnregistrementVideNeBougePas) {
  TTitreArtisteDefilant vide{QString(), 0, 229};
  // No caption is returned for an empty text, which lets the caller leave the label alone, and the
  // position does not move.
  EXPECT_FALSE(FaireDefiler(vide, PoliceFenetre(14)).has_value());
  EXPECT_EQ(vide.Position, 0);
  // A position past the end (a shorter text put in) restarts at 1.
  TTitreArtisteDefilant dehors{QStringLiteral("abc"), 40, 100000};
  EXPECT_EQ(*FaireDefiler(dehors, PoliceFenetre(14)), QStringLiteral("abca"));
  EXPECT_EQ(dehors.Position, 1);
}

// A default record has an empty text and stands for a line that fits its column. It yields no
// caption, while the other line advances on the same tick, each record keeping its own position.
TEST(Defilement, LeTicDesDeuxLignesNAvanceQueCellesQuiDefilent) {
  TTitreArtisteDefilant titre;
  TTitreArtisteDefilant artiste{QStringLiteral("Orage") + QString(13, u' '), 0, 100000};
  const auto legendes = PasTitreArtisteDefilant(titre, PoliceFenetre(20), artiste, PoliceFenetre(14));
  EXPECT_FALSE(legendes.Titre.has_value());
  ASSERT_TRUE(legendes.Artiste.has_value());
  EXPECT_TRUE(legendes.Artiste->startsWith(QStringLiteral("Orage")));
  EXPECT_EQ(artiste.Position, 1);
}

// The message label's font in these tests: the skin font at 10 points.
constexpr int kTailleMessage = 13;

// A message wider than 293 pixels scrolls. It is padded with 8 blanks before and 7 after: 8 + 40 +
// 7 = 55 characters, and as many steps to come round.
TEST(Defilement, UnLongMessageEstCompleteA55CaracteresEtRevientApres55Pas) {
  const QString message = QStringLiteral("WOW! MEGA WEEK-END MUSIQUE SUR LES ONDES");
  ASSERT_EQ(message.size(), 40);
  ASSERT_GT(Largeur(message, kTailleMessage), 293);
  const auto affichage = MiseEnPageMessage(message, {}, PoliceFenetre(kTailleMessage));
  ASSERT_TRUE(affichage.Change);
  EXPECT_TRUE(affichage.Defile);
  EXPECT_EQ(affichage.Alignement, Qt::AlignLeft);
  EXPECT_EQ(affichage.Gauche, 72);
  EXPECT_EQ(affichage.Largeur, 313);
  EXPECT_EQ(affichage.Message.Texte, QString(8, u' ') + message + QString(7, u' '));
  EXPECT_EQ(affichage.Message.Texte.size(), 55);
  EXPECT_EQ(affichage.Legende, affichage.Message.Texte);
  EXPECT_EQ(affichage.Message.Position, 0);
  EXPECT_EQ(affichage.Couleur, QColor(255, 255, 120));
  EXPECT_EQ(affichage.Astuce, QStringLiteral("Message des animateurs"));
  EXPECT_EQ(affichage.Tag, -1);
  EXPECT_FALSE(affichage.CurseurClic);

  // Unlike the ring of a now-playing line, the message's position counts from 0 and its rotation
  // keeps the length of the text. Steps 1 to 54 give positions 1 to 54 and step 55 returns to 0.
  // The loop also checks that the starting caption does not come back early.
  TMessageDefilant enCours = affichage.Message;
  const QString depart = enCours.Texte;
  EXPECT_EQ(PasMessageDefilant(enCours), depart.mid(1) + depart.left(1));
  for (int pas = 2; pas < 55; ++pas) {
    const QString legende = PasMessageDefilant(enCours);
    EXPECT_EQ(enCours.Position, pas);
    EXPECT_NE(legende, depart);
  }
  EXPECT_EQ(PasMessageDefilant(enCours), depart);
  EXPECT_EQ(enCours.Position, 0);
}

// The caption of a step: the rotation cut after its first character that
// reaches past the label, found here the plain way.
QString RotationCoupee(const TMessageDefilant& m, const QFont& police, int largeur) {
  const QString rotation = m.Texte.mid(m.Position) + m.Texte.left(m.Position);
  const QFontMetrics mesure(police);
  // The character that crosses the edge is kept, so the label is filled up to its border;
  // PrefixeQuiTient would drop it. A rotation that never crosses is returned whole.
  for (qsizetype n = 1; n <= rotation.size(); ++n)
    if (mesure.horizontalAdvance(TexteAffiche(rotation.left(n))) > largeur) return rotation.left(n);
  return rotation;
}

TEST(Defilement, LePasDuMessageNeConstruitQueCeQuiSeVoit) {
  const QFont police = PoliceFenetre(kTailleMessage);
  const QString mots = QStringLiteral("Rock && Roll toute la nuit avec les animateurs ");
  // The words are 47 characters long, so they repeat 42 times. With "&&" reduced to "&" the value
  // has 1932 characters; the layout doubles the ampersands again (1974) and adds 15 blanks, for
  // 1989.
  const QString valeur = mots.repeated(2000 / mots.size()).replace(QStringLiteral("&&"), QStringLiteral("&"));
  TMessageDefilant message = MiseEnPageMessage(valeur, {}, police).Message;
  ASSERT_GT(message.Texte.size(), 1900);
  // The witness takes the same steps with the full rotation. Both records must stay at the same
  // position, or the captions compared below would belong to different steps.
  TMessageDefilant temoin = message;
  // Three steps past the length go through the return to position 0 and on.
  for (int pas = 1; pas <= message.Texte.size() + 3; ++pas) {
    const QString legende = PasMessageDefilantVisible(message, police);
    const QString rotation = PasMessageDefilant(temoin);
    ASSERT_EQ(message.Position, temoin.Position);
    if (pas % 97 != 0 && pas < message.Texte.size() - 60) continue;  // a sample, and the wrap in full
    EXPECT_EQ(legende, RotationCoupee(message, police, kLargeurMessage)) << pas;
    EXPECT_TRUE(rotation.startsWith(legende)) << pas;
    // The caption must stay short however long the message is; this bound fails if a step goes
    // back to building the whole rotation.
    EXPECT_LT(legende.size(), 80) << pas;
  }
  // A message that fits whole in the label is shown whole, rotated.
  TMessageDefilant court{QString(), QStringLiteral("  Salut  "), 3};
  // Position 3, counted from 0, is the "a". The rotation is "alut" with its two trailing blanks,
  // then the two leading blanks and the "S", hence four blanks in the middle.
  EXPECT_EQ(LegendeVisible(court, QFontMetrics(police)), QStringLiteral("alut    S"));
  EXPECT_EQ(LegendeVisible(TMessageDefilant{}, QFontMetrics(police)), QString());
}

// Up to and including 293 pixels the message stays still: it gets no blanks, and its text is the
// caption as it stands.
TEST(Defilement, UnMessageCourtResteCentre) {
  const QString message = QStringLiteral("Bonne écoute à tous");
  ASSERT_LE(Largeur(message, kTailleMessage), 293);
  const auto affichage = MiseEnPageMessage(message, {}, PoliceFenetre(kTailleMessage));
  EXPECT_TRUE(affichage.Change);
  EXPECT_FALSE(affichage.Defile);
  EXPECT_EQ(affichage.Alignement, Qt::AlignHCenter);
  EXPECT_EQ(affichage.Message.Texte, message);
  EXPECT_EQ(affichage.Legende, message);
}

TEST(Defilement, LaLargeurDuMessageSeJugeCommeSurLeTexteEntier) {
  // Every length around the label's limit, and well past the first measured
  // prefixes, gives the answer of the whole text's width.
  const QFontMetrics mesure(PoliceFenetre(kTailleMessage));
  QString texte;
  // A wide "W " in every seventh place and a narrow "i" elsewhere make the text grow in uneven
  // steps, from far below the limit to well above it.
  for (int i = 0; i < 300; ++i) {
    texte += i % 7 == 0 ? QStringLiteral("W ") : QStringLiteral("i");
    EXPECT_EQ(PlusLargeQue(texte, mesure, 293), mesure.horizontalAdvance(texte) > 293) << i;
  }
  // The comparison is strict: an empty text has width 0, which is not more than 0.
  EXPECT_FALSE(PlusLargeQue(QString(), mesure, 0));
  // Characters without width stay narrow however many there are.
  EXPECT_FALSE(PlusLargeQue(QString(5000, QChar(0x200B)), mesure, 293));
}

// Two steps put the position at 2, so a restart would show as a return to 0. One message scrolls
// and the other is short with an "&", which is stored doubled: the new value must be compared in
// the same form or it would always look changed. A single added "!" does count as a new message.
TEST(Defilement, LeMemeMessageDeuxFoisNeRedemarrePas) {
  const QFont police = PoliceFenetre(kTailleMessage);
  for (const QString& message :
       {QStringLiteral("WOW! MEGA WEEK-END MUSIQUE SUR LES ONDES"), QStringLiteral("Bonne écoute & à tous")}) {
    TMessageDefilant enCours = MiseEnPageMessage(message, {}, police).Message;
    PasMessageDefilant(enCours);
    PasMessageDefilant(enCours);
    const auto encore = MiseEnPageMessage(message, enCours, police);
    EXPECT_FALSE(encore.Change) << message.toStdString();
    EXPECT_EQ(encore.Message.Texte, enCours.Texte);
    EXPECT_EQ(encore.Message.Position, enCours.Position);
    EXPECT_TRUE(MiseEnPageMessage(message + QStringLiteral("!"), enCours, police).Change);
  }
}

TEST(Defilement, UnMessageVideRemplaceLeMessageAffiche) {
  const QFont police = PoliceFenetre(kTailleMessage);
  // The message replaced has a link, to prove that an empty one clears the link as well as the
  // text.
  const TMessageDefilant enCours =
      MiseEnPageMessage(QStringLiteral("Voir http://www.exemple.fr/page"), {}, police).Message;
  ASSERT_FALSE(enCours.Lien.isEmpty());
  const auto vide = MiseEnPageMessage(QString(), enCours, police);
  EXPECT_TRUE(vide.Change);
  EXPECT_TRUE(vide.Message.Texte.isEmpty());
  EXPECT_TRUE(vide.Message.Lien.isEmpty());
  EXPECT_FALSE(vide.Defile);
  EXPECT_EQ(vide.Alignement, Qt::AlignHCenter);
  // An empty message keeps the message's own width and hint; it does not bring back the narrower
  // listener count.
  EXPECT_EQ(vide.Largeur, 313);
  EXPECT_EQ(vide.Astuce, QStringLiteral("Message des animateurs"));
  TMessageDefilant rien;
  EXPECT_EQ(PasMessageDefilant(rien), QString());
  // With no characters to go round, a step must leave the position at 0 and return an empty
  // caption.
  EXPECT_EQ(rien.Position, 0);
}

TEST(Defilement, LeLienDuMessage) {
  const struct {
    const char* valeur;
    const char* lien;
  } cas[] = {
      {"Notre nouvelle émission http://www.exemple.fr/podcasts/emission/page",
       "http://www.exemple.fr/podcasts/emission/page"},
      {"Lien http://www.exemple.fr/podcasts/../page", ""},
      {"Lien HTTP://www.Exemple.fr/Page et la suite", "HTTP://www.Exemple.fr/Page"},
      {"Voir http://www.exemple.fr/page?a=1&b=2 ce soir", "http://www.exemple.fr/page?a=1&b=2"},
      {"(voir http://www.exemple.fr/page)", ""},
      {"Allez sur http://www.exemple.fr/page.", ""},
      {"Allez sur http://www.exemple.fr/page?x=(1).", "http://www.exemple.fr/page?x=(1)."},
      {"Sans adresse, www.exemple.fr", ""},
      {"https://www.exemple.fr/page", ""},
      {"http://", ""},
  };
  const QFont police = PoliceFenetre(kTailleMessage);
  for (const auto& c : cas) {
    const QString valeur = QString::fromUtf8(c.valeur);
    const QString lien = QString::fromUtf8(c.lien);
    EXPECT_EQ(LienDuMessage(valeur), lien) << c.valeur;
    const auto affichage = MiseEnPageMessage(valeur, {}, police);
    EXPECT_EQ(affichage.Message.Lien, lien) << c.valeur;
    // The hint, the cursor and the tag all follow from the link: with one, the label invites a
    // click and its tag is 0; without one, the tag is -1.
    EXPECT_EQ(affichage.Astuce,
              lien.isEmpty() ? QStringLiteral("Message des animateurs") : QStringLiteral("Clique sur le lien !"));
    EXPECT_EQ(affichage.CurseurClic, !lien.isEmpty());
    EXPECT_EQ(affichage.Tag, lien.isEmpty() ? -1 : 0);
  }
}

// The stored text doubles the "&" for the label, and TexteAffiche gives back what was typed. The
// link comes from the typed value, because a doubled "&" would change the address that is opened.
TEST(Defilement, LEtCommercialEstDoublePourLeLabelEtSimpleDansLeLien) {
  const QString valeur = QStringLiteral("Voir http://www.exemple.fr/page?a=1&b=2");
  const auto affichage = MiseEnPageMessage(valeur, {}, PoliceFenetre(kTailleMessage));
  EXPECT_EQ(affichage.Message.Texte, QStringLiteral("Voir http://www.exemple.fr/page?a=1&&b=2"));
  EXPECT_EQ(TexteAffiche(affichage.Legende), valeur);
  EXPECT_EQ(affichage.Message.Lien, QStringLiteral("http://www.exemple.fr/page?a=1&b=2"));
}

TEST(Defilement, UnMessageEnormeResteUnMessage) {
  const QString adresse = QStringLiteral("http://www.exemple.fr/") + QString(50000, u'b');
  const QString valeur = QString(100000, u'&') + QStringLiteral(" ") + adresse;
  const auto affichage = MiseEnPageMessage(valeur, {}, PoliceFenetre(kTailleMessage));
  EXPECT_TRUE(affichage.Defile);
  // The 100000 ampersands are doubled to 200000, then come the blank, the address of 50022
  // characters and the 8 + 7 blanks of padding: 250038 in all. Nothing is cut.
  EXPECT_EQ(affichage.Message.Texte.size(), 200000 + 1 + adresse.size() + 15);
  EXPECT_EQ(affichage.Message.Lien, adresse);
  TMessageDefilant enCours = affichage.Message;
  // A full rotation moves characters without dropping any, so its length is that of the text even
  // at this size.
  EXPECT_EQ(PasMessageDefilant(enCours).size(), enCours.Texte.size());
  EXPECT_EQ(enCours.Position, 1);
}

}  // namespace
