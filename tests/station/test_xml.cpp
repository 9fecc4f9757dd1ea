/*
 * Checks an XML reader that turns a text into a tree of tags, and the document's search and
 * editing operations on that tree. Expected results come from two sources: values written out in
 * the tests, and a step-by-step reader in the reference namespace whose result must match even for
 * malformed text. Lu parses one text and opens its tree to a test, while ComparerAvecReference
 * runs both readers on a text and compares what they built. The later reader tests push nesting
 * depth and the work limit, and the last test builds a document by hand without a parser.
 */
#include "OutilsStation.h"
#include "ReferenceXML.h"
#include "XMLParser.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Keeps the parser alive beside the tree it built, because the document hangs from the parser:
// tags reached through doc() or racine() last until this object goes or analyseur reads another
// text. Both accessors dereference unchecked, so the text must yield a root.
struct Lu {
  TXMLParser analyseur;
  TXMLDocument& doc() { return *analyseur.Document; }
  TXMLTag& racine() { return *analyseur.Document->Racine; }
  explicit Lu(const QString& texte) { analyseur.Analyser(texte); }
};

// The fast reader and the step-by-step one give the same tree.
void ComparerAvecReference(const QString& texte) {
  TXMLParser rapide;
  rapide.Analyser(texte);
  // Checked first, since a tree cut short by the work limit would say nothing about agreement. A
  // fatal failure here leaves this helper only; the calling test goes on unless it looks at
  // HasFailure itself.
  ASSERT_FALSE(rapide.LimiteAtteinte) << texte.toStdString();
  TXMLDocument lent;
  reference::Analyser(lent, texte);
  // Difference describes the first mismatch as text, so an empty string means the two trees agree.
  EXPECT_EQ(reference::Difference(*rapide.Document, lent), QString()) << "texte: " << texte.toStdString();
}

// The declaration is read as an ordinary tag and becomes the root, with the list as its child.
// Levels therefore count from it: podcasts is 1, podcast 2 and nom 3.
TEST(LecteurXML, UneDeclarationPuisLesPodcasts) {
  Lu lu(U("<?xml version=\"1.0\"?><podcasts><podcast id=\"5\"><nom>A</nom></podcast></podcasts>"));
  TXMLTag& r = lu.racine();
  EXPECT_EQ(r.Nom, QStringLiteral("?xml"));
  ASSERT_EQ(r.Attributs.size(), 1u);
  EXPECT_EQ(r.Attributs[0].Nom, QStringLiteral("version"));
  EXPECT_EQ(r.Attributs[0].Valeur, QStringLiteral("1.0"));
  ASSERT_EQ(r.NombreEnfants(), 1);
  TXMLTag* podcasts = r.Enfant(0);
  EXPECT_EQ(podcasts->Nom, QStringLiteral("podcasts"));
  EXPECT_EQ(podcasts->Niveau, 1);
  ASSERT_EQ(podcasts->NombreEnfants(), 1);
  TXMLTag* podcast = podcasts->Enfant(0);
  EXPECT_EQ(podcast->Attribut(QStringLiteral("id"))->Valeur, QStringLiteral("5"));
  EXPECT_TRUE(podcast->AEnfants);
  // A tag whose AEnfants is true keeps no text of its own; the "A" is found on nom, the innermost
  // tag.
  EXPECT_EQ(podcast->Texte, QString());
  ASSERT_NE(podcast->EnfantNomme(QStringLiteral("nom")), nullptr);
  EXPECT_EQ(podcast->EnfantNomme(QStringLiteral("nom"))->Texte, QStringLiteral("A"));
  EXPECT_EQ(podcast->EnfantNomme(QStringLiteral("nom"))->Niveau, 3);
  EXPECT_EQ(lu.doc().ChercherBalise(QStringLiteral("podcasts"), &r, true), podcasts);
}

// ChercherBalise looks below the tag it is given and does not test that tag itself. Without a
// declaration podcasts is the starting point, so searching for it gives null, while nom, two
// levels down, is still found.
TEST(LecteurXML, SansDeclarationLaListeEstLaRacineEtNEstPasTrouvee) {
  Lu lu(U("<podcasts><podcast id=\"5\"><nom>A</nom></podcast></podcasts>"));
  EXPECT_EQ(lu.racine().Nom, QStringLiteral("podcasts"));
  EXPECT_EQ(lu.doc().ChercherBalise(QStringLiteral("podcasts"), &lu.racine(), true), nullptr);
  EXPECT_NE(lu.doc().ChercherBalise(QStringLiteral("nom"), &lu.racine(), true), nullptr);
}

// AEnfants and NombreEnfants() answer different questions. With only self-closing children, a has
// two child tags, yet AEnfants is false and their markup also stays in Texte.
TEST(LecteurXML, DesEnfantsAutofermantsLaissentLeurBalisageEnTexte) {
  Lu lu(U("<r><a><b x=\"1\"/><c/></a></r>"));
  TXMLTag* a = lu.racine().Enfant(0);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->AEnfants);
  EXPECT_EQ(a->Texte, U("<b x=\"1\"/><c/>"));
  ASSERT_EQ(a->NombreEnfants(), 2);
  EXPECT_EQ(a->Enfant(0)->Nom, QStringLiteral("b"));
  EXPECT_EQ(a->Enfant(0)->Niveau, 2);
}

TEST(LecteurXML, LesCommentairesSontListesEtRetires) {
  Lu lu(U("<!-- tête --><r><!--x--><a>1</a></r>"));
  // The root takes its name from the first tag of the text as written, here the comment's opening,
  // even though the comment itself is moved to the document's list.
  EXPECT_EQ(lu.racine().Nom, QStringLiteral("!--"));
  ASSERT_EQ(lu.doc().NombreCommentaires(), 2);
  EXPECT_EQ(lu.doc().Commentaire(0)->Nom, QStringLiteral("Comment0"));
  EXPECT_EQ(lu.doc().Commentaire(0)->Texte, U(" tête "));
  EXPECT_EQ(lu.doc().Commentaire(0)->Debut, 1);
  // Positions count from 1 and Fin lies just past the comment: start 1, plus 6 characters of "
  // tête ", plus 7 for the opening and closing marks, gives 14. This holds because U decodes
  // UTF-8, making ê one character.
  EXPECT_EQ(lu.doc().Commentaire(0)->Fin, 1 + 6 + 7);
  EXPECT_EQ(lu.doc().Commentaire(1)->Texte, QStringLiteral("x"));
  EXPECT_EQ(lu.doc().Commentaire(2), nullptr);
  // With the comments gone the walk starts at the second tag: <a>.
  ASSERT_EQ(lu.racine().NombreEnfants(), 1);
  EXPECT_EQ(lu.racine().Enfant(0)->Nom, QStringLiteral("a"));
  EXPECT_EQ(lu.racine().Enfant(0)->Texte, QStringLiteral("1"));
}

TEST(LecteurXML, RechercheParOccurrence) {
  Lu lu(U("<r><item>1</item><x><item>in</item></x><item>2</item><item(3)>t</item(3)></r>"));
  TXMLDocument& d = lu.doc();
  TXMLTag* r = &lu.racine();
  // Without recursion only direct children count, so the item inside x is skipped and the second
  // one is "2".
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("item(2)"), r, false)->Texte, QStringLiteral("2"));
  // Depth first: the child x is searched (for its first item) before the
  // second direct item is reached.
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("item(2)"), r, true)->Texte, QStringLiteral("in"));
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("item"), r, true)->Texte, QStringLiteral("1"));
  // An occurrence that is not a number, or one beyond the last match, gives null instead of
  // falling back to the first item.
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("item(x)"), r, true), nullptr);
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("item(9)"), r, false), nullptr);
  EXPECT_EQ(d.ChercherBalise(QStringLiteral("x"), r, false)->Enfant(0)->Texte, QStringLiteral("in"));
  // Both searches run on the same tree, so the comparison is of tag addresses: an equal text in
  // another tag would not pass. The names include malformed occurrences, a tag literally called
  // item(3), and the starting tag's own name.
  for (const char* nom : {"item(2)", "item", "item(x)", "item(3)", "x", "item(0)", "()", "item()(2)", "r"})
    for (bool recursif : {true, false})
      EXPECT_EQ(d.ChercherBalise(U(nom), r, recursif), reference::ChercherBalise(U(nom), r, recursif)) << nom;
}

// The rows fix the reader's odd results along with the plain ones. A blank before the "=" leaves
// the name empty, so a = "1" gives "=1", and unquoted values come out empty. In the last row c
// receives 2, the value left over from b.
TEST(LecteurXML, TableDesAttributs) {
  struct Cas {
    const char* texte;
    QStringList attendu;  // name=value, in order
  } cas[] = {
      {"a=\"1\" b=\"2\"", {"a=1", "b=2"}},
      {"a = \"1\"", {"=1"}},
      {"a=\"x=y\" b=\"2\"", {"a=x=y", "aX\"x=2", "b=2"}},  // an "=" inside a value shifts the pairing
      {"a=\"1\r\nb=\"2\"", {"a=1 b=", "b=1 b="}},          // CR LF became a blank; the quotes pair across
      {"a=\"1",
       {
           "a=",
       }},  // a stray quote: nothing found, value stays empty
      {"a=1 b=2", {"a=", "b="}},
      {"x", {}},
      {"a=\"1\" b=\"2\" c=\"3", {"a=1", "b=2", "c=2"}},  // no closing quote: the value stays
  };
  for (const Cas& c : cas) {
    TXMLTag balise;
    TXMLParser().LireAttributs(&balise, U(c.texte));
    QStringList lus;
    for (const TAttribut& a : balise.Attributs) lus << a.Nom + QLatin1Char('=') + a.Valeur;
    TXMLTag temoin;
    reference::LireAttributs(&temoin, U(c.texte));
    QStringList attendusReference;
    for (const TAttribut& a : temoin.Attributs) attendusReference << a.Nom + QLatin1Char('=') + a.Valeur;
    // Checked against the reference and then against the written list, so a failure shows whether
    // the reader left the reference or both left the table.
    EXPECT_EQ(lus, attendusReference) << c.texte;
    EXPECT_EQ(lus, c.attendu) << c.texte;
  }
}

// The rank is one plus the earlier siblings whose name equals the tag as written, attributes
// included. No sibling is named a x="1", so those tags get 1 each time; the plain ones find one
// and three earlier a tags and get 2 and 4.
TEST(LecteurXML, LeRangCompteLesFreresNommesCommeLaBaliseEcrite) {
  Lu lu(U("<r><a x=\"1\"/><a/><a x=\"1\"/><a/></r>"));
  std::vector<int> rangs;
  for (int i = 0; i < lu.racine().NombreEnfants(); ++i) rangs.push_back(lu.racine().Enfant(i)->Rang);
  EXPECT_EQ(rangs, (std::vector<int>{1, 2, 1, 4}));
}

// Only agreement with the reference is asked here, not a particular tree. The texts cover missing,
// extra and crossed closing tags, a ">" inside quotes, unclosed comments, empty names and CR LF
// inside tags.
TEST(LecteurXML, LesFormesMalFaitesSuiventLeLecteurPasAPas) {
  const char* textes[] = {
      "",
      "pas de balise",
      "<",
      "<r",
      "<r>",
      "<r><a>texte",
      "<r><a>1</a></r></r></r><b>apres</b>",
      "<r></r><b/><c>x</c>",
      "<r><a x=\"1>y\" b=\"2\">t</a></r>",
      "<r><a x=\"1\" y='2'>t</b></r>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<podcasts>\r\n<podcast id=\"1\">\n</podcast></podcasts>",
      "<r><a <b>c</b></r>",
      "<r><!-- <a> --><b>x</b><!-- non fermé",
      "<!--a<!--b-->c--><r><x/></r>",
      "<!---->",
      "<!-->",
      "<r>a<!-- -->b</r>",
      "<r></>",
      "<r><//></r>",
      "<r><a/ ></r>",
      "<r>\r\n<a\r\nx=\"1\"\r\n>\r\n</a>\r\n</r>",
      "<<>>",
      "<r><a>&lt;&amp;</a></r>",
  };
  for (const char* t : textes) ComparerAvecReference(U(t));
}

// Texts made of markup pieces, mostly well-nested, often not.
QString TexteAleatoire(QRandomGenerator& alea) {
  static const char* morceaux[] = {"<",     ">",       "/",     " ",           "=",    "\"",   "a",
                                   "b",     "podcast", "id",    "<!--",        "-->",  "\r\n", "\n",
                                   "?xml",  "<a>",     "</a>",  "<b x=\"1\">", "</b>", "<c/>", "<d y=\"2\" z=\"3\"/>",
                                   "texte", "(2)",     "&amp;", "<e ",         "<!"};
  // The upper bound is exclusive, so a text has 1 to 39 pieces.
  const int n = static_cast<int>(alea.bounded(1, 40));
  QString s;
  for (int i = 0; i < n; ++i) s += QString::fromLatin1(morceaux[alea.bounded(static_cast<int>(std::size(morceaux)))]);
  return s;
}

// The fixed seed gives the same 4000 texts on each run, so a failure can be reproduced. The loop
// stops at the first one, whose text is in the message.
TEST(LecteurXML, LesTextesEngendresSuiventLeLecteurPasAPas) {
  QRandomGenerator alea(20261215);
  for (int i = 0; i < 4000; ++i) {
    const QString texte = TexteAleatoire(alea);
    ComparerAvecReference(texte);
    if (HasFailure()) break;
  }
}

// Reading, searching and freeing must all work without one call per level, or 100000 nested tags
// would exhaust the stack.
TEST(LecteurXML, UneImbricationProfondeNeDemandePasDePile) {
  const int profondeur = 100000;
  const QString texte = QStringLiteral("<r>") + QStringLiteral("<a>").repeated(profondeur) + QStringLiteral("x") +
                        QStringLiteral("</a>").repeated(profondeur) + QStringLiteral("</r>");
  {
    Lu lu(texte);
    const TXMLTag* t = &lu.racine();
    int niveau = 0;
    // Goes down by iteration for the same reason, and stops at the innermost tag, which has no
    // child.
    while (t->NombreEnfants() == 1) {
      t = t->Enfant(0);
      ++niveau;
    }
    EXPECT_EQ(niveau, profondeur);
    EXPECT_EQ(t->Niveau, profondeur);
    EXPECT_EQ(t->Texte, QStringLiteral("x"));
    // A name that is absent forces the search through the whole depth, while "a" must return the
    // outermost match at once.
    EXPECT_EQ(lu.doc().ChercherBalise(QStringLiteral("absent"), &lu.racine(), true), nullptr);
    EXPECT_EQ(lu.doc().ChercherBalise(QStringLiteral("a"), &lu.racine(), true), lu.racine().Enfant(0));
    lu.analyseur.Analyser(texte);  // the previous tree is freed first
  }
  // Unclosed: the document is freed with the parser.
  TXMLParser ouvert;
  ouvert.Analyser(QStringLiteral("<r>") + QStringLiteral("<a>").repeated(profondeur));
  EXPECT_EQ(ouvert.Document->Racine->NombreEnfants(), 1);
}

// The k-th tag from the end spans about 4k characters up to the ">", so 20000 of them add up to
// some 800 million characters from a text of 180000. The reader must stop early, report it in
// LimiteAtteinte and still leave a usable root.
TEST(LecteurXML, DesBalisesChevauchantesSArretentAuPlafondDeTravail) {
  // Every "<" opens a tag that runs to the one ">": read literally this
  // gives a tree whose size grows with the square of the text.
  const QString texte =
      QStringLiteral("<r>") + QStringLiteral("<a =").repeated(20000) + QStringLiteral(">") + QString(100000, u'x');
  TXMLParser analyseur;
  analyseur.Analyser(texte);
  EXPECT_TRUE(analyseur.LimiteAtteinte);
  EXPECT_EQ(analyseur.Document->Racine->Nom, QStringLiteral("r"));
  // An ordinary text right after reads in full again.
  analyseur.Analyser(QStringLiteral("<r><a>1</a></r>"));
  // The flag belongs to the last text read: each Analyser starts its count of work afresh.
  EXPECT_FALSE(analyseur.LimiteAtteinte);
  EXPECT_EQ(analyseur.Document->Racine->Enfant(0)->Texte, QStringLiteral("1"));
}

TEST(LecteurXML, LePlafondDonneParLAppelantBorneLeTravail) {
  const QString texte = QStringLiteral("<r>") + QStringLiteral("<a =").repeated(2000) + QStringLiteral(">");
  TXMLParser libre;
  libre.Analyser(texte);
  TXMLParser borne;
  // The limit is taken from an unrestricted run, a tenth of its work, so the test does not depend
  // on how work is counted.
  borne.TravailMax = libre.TravailFait / 10;
  borne.Analyser(texte);
  EXPECT_TRUE(borne.LimiteAtteinte);
  // The limit is a ceiling that is not overshot, even by the step that reaches it.
  EXPECT_LE(borne.TravailFait, borne.TravailMax);
  EXPECT_LT(borne.TravailFait, libre.TravailFait);
  // An ordinary text stays within its own work.
  TXMLParser ordinaire;
  ordinaire.TravailMax = 1000;
  ordinaire.Analyser(QStringLiteral("<r><a x=\"1\">1</a></r>"));
  EXPECT_FALSE(ordinaire.LimiteAtteinte);
  EXPECT_GT(ordinaire.TravailFait, 0);
}

TEST(DocumentXML, OperationsEtDrapeauDeChangement) {
  TXMLDocument doc;
  int notifications = 0;
  doc.OnChange = [&](TXMLDocument*, TXMLTag*) { ++notifications; };
  doc.Racine = std::make_unique<TXMLTag>();
  TXMLTag* a = doc.AjouterBalise(doc.Racine.get(), QStringLiteral("a"), QStringLiteral("t"));
  EXPECT_FALSE(doc.Modifie);  // the root reports nothing
  EXPECT_EQ(a->Parent, doc.Racine.get());
  EXPECT_EQ(a->Rang, 1);
  EXPECT_EQ(doc.AjouterBalise(doc.Racine.get(), QStringLiteral("a"), QString())->Rang, 2);
  doc.AjouterBalise(a, QStringLiteral("b"), QString());
  EXPECT_TRUE(doc.Modifie);
  a->AjouterAttribut(QStringLiteral("k"), QStringLiteral("v"));
  // The two changes are b placed under a and the attribute k; the two tags placed directly under
  // the root notified nobody.
  EXPECT_EQ(notifications, 2);
  EXPECT_TRUE(a->AAttribut(QStringLiteral("k")));
  EXPECT_FALSE(a->AAttribut(QStringLiteral("K")));
  EXPECT_EQ(doc.Racine->CompterEnfants(QStringLiteral("a")), 2);
  // Indexes outside 0 to 1 give null, with two children present.
  EXPECT_EQ(doc.Racine->Enfant(-1), nullptr);
  EXPECT_EQ(doc.Racine->Enfant(2), nullptr);
  EXPECT_EQ(doc.AjouterCommentaire(QStringLiteral("c"))->Nom, QStringLiteral("Comment0"));
  EXPECT_EQ(doc.AjouterCommentaire(QStringLiteral("d"))->Nom, QStringLiteral("Comment1"));
  // Frees the whole tree along with the comments, so a must not be used after this.
  doc.Vider();
  EXPECT_EQ(doc.Racine, nullptr);
  EXPECT_EQ(doc.NombreCommentaires(), 0);
}

}  // namespace
