// The services' workers against the demo station (answers and its request
// log) and against an echo server (the request's bytes as they went out).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include "AccueilTemporaire.h"
#include "ApplicationQt.h"
#include "Dedicaces.h"
#include "FormulaireDedicace.h"
#include "FormulaireNewsletter.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "Preferences.h"
#include "ServeurHttp.h"
#include "StationDemo.h"
#include "Texte.h"
#include "ThreadFormulaire.h"
#include "ThreadIndyMiseAJour.h"

namespace {

using amp::test::StationDemo;

// Expected type of each text part. The label says UTF-8 while the values travel as Windows-1252
// bytes; the tests pin both, so changing either the label or the encoding makes them fail.
const QString kTypeChamp = QStringLiteral("text/plain; charset=utf-8");

// Runs a worker as its owner does (LancerThread, then release), serving
// its hand-back; the values it handed back.
struct Resultat {
  // Stays at -1 when no hand-back arrives. The codes tested here run from 0 to 5, so a lost signal
  // cannot pass for a result.
  int code = -1;
  QString reponse;
  bool trouvee = false;
  QString version;
};

// Takes a worker fresh from new: connects to its result signal, launches it, waits for its end,
// releases it and returns what the signal delivered. Connecting comes before the launch so that a
// fast answer cannot be missed, and the worker is not touched again once released.
template <class T>
Resultat Executer(T* worker) {
  Resultat resultat;
  // The two kinds of worker report through different signals. The branch not chosen is not
  // instantiated, so a type needs just the signal named in its own branch.
  if constexpr (std::is_same_v<T, TThreadIndyMiseAJour>) {
    // The worker is also the context object, so Qt runs the lambda in the thread the worker object
    // belongs to and drops the connection when the worker is destroyed. The lambda writes to a
    // local by reference, so the hand-back has to be served before this function returns.
    QObject::connect(worker, &T::Termine, worker, [&resultat](bool trouvee, const QString& version) {
      resultat.trouvee = trouvee;
      resultat.version = version;
      // Termine carries no result code. Here 0 means just that the signal came, which lets a test
      // tell "handed back, nothing newer" (0 and false) from "never handed back" (-1 and false).
      resultat.code = 0;
    });
  } else {
    QObject::connect(worker, &T::Resultat, worker, [&resultat, worker](int code) {
      resultat.code = code;
      // The answer text is copied at the hand-back, while the worker still exists, because callers
      // get the Resultat after the release.
      resultat.reponse = worker->Reponse;
    });
  }
  TThreadIndy* reference = nullptr;
  LancerThread(reference, [worker]() -> TThreadIndy* { return worker; });
  // The limit is far above the delays the scenarios inject (4000 ms at most with this helper), so
  // reaching it means a stuck worker. EXPECT and not ASSERT: an ASSERT cannot return from a
  // function that yields a value, and the release below must run in any case.
  EXPECT_TRUE(AttendreThread(*reference, 30000));
  if constexpr (std::is_same_v<T, TThreadFormulaire>) {
    // Read between the end of the wait and the release: by then the form worker must have reached
    // state 2, whether its send worked, failed or was refused.
    EXPECT_EQ(worker->Etat.load(), 2);
  }
  LibererThread(reference);
  return resultat;
}

// Each call builds a new worker from the address, the read time-out and the form made from the
// dedication, and blocks until its result is there. Successive calls therefore reach the station
// one after the other.
Resultat EnvoyerDedicace(const StationDemo& station, const TDedicace& dedicace) {
  return Executer(
      new TThreadFormulaire(AdresseDedicaces(station.adresse()), kDelaiLectureDedicaceMs, EnvoiDedicace(dedicace)));
}

// Same path for a newsletter address, with the normal read time-out. A test that needs a shorter
// one builds its worker itself.
Resultat Inscrire(const StationDemo& station, const QString& adresse) {
  return Executer(
      new TThreadFormulaire(AdresseNewsletter(station.adresse()), kDelaiLectureNewsletterMs, EnvoiNewsletter(adresse)));
}

// A field missing from the log gives an empty text, just like a field sent empty, since each JSON
// step falls back to an empty value. A test that must tell them apart also checks the number of
// fields.
QString Champ(const QJsonObject& requete, const char* nom) {
  return requete.value(QStringLiteral("form")).toObject().value(QString::fromLatin1(nom)).toString();
}
// Content type of one part as the station logged it. A missing part gives an empty text, which
// cannot equal kTypeChamp.
QString TypeChamp(const QJsonObject& requete, const char* nom) {
  return requete.value(QStringLiteral("form_types")).toObject().value(QString::fromLatin1(nom)).toString();
}

TEST(DemoServices, UneDedicaceParMailArriveEnWindows1252) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 0}})")) << "station";
  // The last member is the password flag, false for mail mode. The text mixes accents with the
  // euro sign and the long dash, which Windows-1252 has (0x80 and 0x97) and Latin-1 lacks, so a
  // Latin-1 conversion would show up too.
  const TDedicace dedicace{QStringLiteral("Zoé"), QStringLiteral("zoé@radio.fr"),
                           QStringLiteral("Bonjour à tous !\r\nÇa coûte 5 € — merci"), false};
  Resultat r = EnvoyerDedicace(station, dedicace);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.reponse, QStringLiteral("0"));
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Dédicace envoyée !"));
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  // An ASSERT, because the next line indexes the list and would read past its end if nothing had
  // been logged.
  ASSERT_EQ(requetes.size(), 1);
  const QJsonObject& requete = requetes[0];
  EXPECT_EQ(requete.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
  // The station reads every part as Windows-1252: equal texts mean the bytes
  // were the Windows-1252 ones (UTF-8 would read as "ZoÃ©").
  EXPECT_EQ(Champ(requete, "pseudo"), dedicace.Pseudo);
  // In mail mode the second field goes out as typed; the digest belongs to password mode, tested
  // below.
  EXPECT_EQ(Champ(requete, "passemail"), dedicace.PasseMail);
  EXPECT_EQ(Champ(requete, "dedicace"), dedicace.Dedicace);
  for (const char* nom : {"pseudo", "passemail", "dedicace"}) EXPECT_EQ(TypeChamp(requete, nom), kTypeChamp) << nom;
  // Just the start is compared, as the boundary that follows is chosen by the sender.
  EXPECT_TRUE(requete.value(QStringLiteral("headers"))
                  .toObject()
                  .value(QStringLiteral("Content-Type"))
                  .toString()
                  .startsWith(QStringLiteral("multipart/form-data; boundary=")));

  // The same nickname again at once: wait between two sends.
  r = EnvoyerDedicace(station, dedicace);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Merci de patienter\rentre chaque envoi !"));
}

TEST(DemoServices, EnModePasseLEmpreinteEstEnvoyee) {
  StationDemo station;
  // Mode 1 asks for a password, and the station knows a single account. Its password holds an
  // accent and a euro sign, so a digest taken over UTF-8 bytes would not match.
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 1}, "dedicaces": {"comptes": {"Alice": "motdépasse€"}}})"))
      << "station";
  // The station checks the digest of its own copy's Windows-1252 bytes.
  Resultat r =
      EnvoyerDedicace(station, {QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 0);
  r = EnvoyerDedicace(station, {QStringLiteral("Bob"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  // An unknown nickname gets the same code 2 as a wrong password for a known one, and so the same
  // message.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Identifiants incorrects !"));
  // An empty password still goes, as the digest of the empty text.
  r = EnvoyerDedicace(station, {QStringLiteral("Alice"), QString(), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 2);
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(requetes.size(), 3);
  EXPECT_EQ(Champ(requetes[0], "passemail"), EmpreinteSHA1(QStringLiteral("motdépasse€")));
  // The digest is written out in full, in lower-case hexadecimal, so this line also checks
  // EmpreinteSHA1, which the line above relies on.
  EXPECT_EQ(Champ(requetes[2], "passemail"), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

  // The box switched to mail mode meanwhile: the station answers 5 and the
  // document must be asked for again.
  ASSERT_TRUE(station.modifier(R"({"document": {"dedi": 0}})"));
  r = EnvoyerDedicace(station, {QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 5);
  // Code 5 is the one that must make the caller fetch the document again, since its idea of the
  // mode is out of date.
  EXPECT_TRUE(RedemanderDocument(r.code));
}

TEST(DemoServices, UnFormulaireIncompletOuUnEchecNeDonnentQueLeurMessage) {
  StationDemo station;
  // The fault is set to strike once. The incomplete forms come first and must not reach the
  // station, so the fault is still waiting when the complete form is sent at the end.
  ASSERT_TRUE(station.demarrer(
      R"({"document": {"dedi": 0}, "pannes": {"/~antenne/dedicaces.php": {"type": "reset", "fois": 1}}})"))
      << "station";
  // One defect each: no nickname, an address whose domain has no dot, no text.
  const TDedicace incompletes[] = {{QString(), QStringLiteral("zoe@radio.fr"), QStringLiteral("Salut"), false},
                                   {QStringLiteral("Zoé"), QStringLiteral("zoe@radio"), QStringLiteral("Salut"), false},
                                   {QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QString(), false}};
  for (const TDedicace& d : incompletes) {
    const Resultat r = EnvoyerDedicace(station, d);
    EXPECT_EQ(r.code, 4);
    // The log stays empty after these sends, so this "4" is produced on the client's side, in the
    // same shape as a station answer.
    EXPECT_EQ(r.reponse, QStringLiteral("4"));
  }
  EXPECT_TRUE(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).isEmpty());
  // The connection reset: an empty answer, "Accès impossible !".
  const Resultat r =
      EnvoyerDedicace(station, {QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QStringLiteral("Salut"), false});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.reponse.isEmpty());
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Accès impossible !"));
  // One entry: the reset request did reach the station, and it was not sent a second time. A retry
  // would have met no fault and given 0.
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), 1);
}

TEST(DemoServices, LInscriptionALaNewsletter) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"newsletter": 1}})")) << "station";
  Resultat r = Inscrire(station, QStringLiteral("zoé@radio.fr"));
  // The first registration is accepted, and the same address again gives 3, so the station
  // remembers addresses between requests.
  EXPECT_EQ(r.code, 0);
  r = Inscrire(station, QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("L'adresse mail\rest déjà inscrite."));
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/newsletter.php"));
  ASSERT_EQ(requetes.size(), 2);
  EXPECT_EQ(Champ(requetes[0], "email"), QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(TypeChamp(requetes[0], "email"), kTypeChamp);
  // The form holds the address and nothing else.
  EXPECT_EQ(requetes[0].value(QStringLiteral("form")).toObject().size(), 1);

  // An empty or invalid address: nothing sent.
  for (const QString& adresse : {QString(), QStringLiteral("zoe@radio")}) {
    r = Inscrire(station, adresse);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("L'adresse mail est invalide."));
  }
  // Still the two requests from before the loop: both refused addresses were stopped before the
  // network.
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/newsletter.php")).size(), 2);

  // An error status: the request could not go through.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": {"type": "statut", "statut": 500}}})"));
  r = Inscrire(station, QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("La demande d'inscription\rn'a pas pu aboutir."));
  // No answer within the read time-out.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": null}})"));
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": {"type": "blocage", "ms": 3000}}})"));
  // Built by hand to pass 500 ms in place of the normal time-out. The station holds its answer for
  // 3000 ms, so the worker has to give up long before, with code 1 and an empty answer.
  r = Executer(new TThreadFormulaire(AdresseNewsletter(station.adresse()), 500,
                                     EnvoiNewsletter(QStringLiteral("autre@radio.fr"))));
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.reponse.isEmpty());
}

TEST(DemoServices, LaVerificationDeVersionCompareAuProgramme) {
  // This test program carries the version 1.2.0.5.
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"version": "1.2.1"})")) << "station";
  const QString adresse = AdresseFichierVersion(station.adresse());
  Resultat r = Executer(new TThreadIndyMiseAJour(adresse));
  EXPECT_TRUE(r.trouvee);
  EXPECT_EQ(r.version, QStringLiteral("1.2.1"));
  const std::pair<const char*, const char*> pasPlusRecentes[] = {
      {R"({"version": "1.2.0.9"})", "1.2.0.9"}, {R"({"version": "1.3\n"})", "1.3\n"}, {R"({"version": ""})", ""}};
  for (auto [scenario, texte] : pasPlusRecentes) {
    ASSERT_TRUE(station.modifier(scenario));
    r = Executer(new TThreadIndyMiseAJour(adresse));
    EXPECT_FALSE(r.trouvee) << texte;
    // The text is handed back as received, line break included, even when it is not a newer
    // version.
    EXPECT_EQ(r.version, QString::fromLatin1(texte));
  }
  // Version 9 would be newer if it were read, so a false result shows that the 404 status decides.
  ASSERT_TRUE(
      station.modifier(R"({"version": "9", "pannes": {"/~antenne/version.txt": {"type": "statut", "statut": 404}}})"));
  r = Executer(new TThreadIndyMiseAJour(adresse));
  EXPECT_EQ(r.code, 0);  // handed back all the same
  EXPECT_FALSE(r.trouvee);
  // Garbage, an answer too long for the client, no answer within 1500 ms:
  // not found, handed back all the same.
  const char* pannes[] = {R"({"/~antenne/version.txt": {"type": "dechets", "octets": 4096}})",
                          R"({"/~antenne/version.txt": {"type": "enorme", "octets": 6000000}})",
                          R"({"/~antenne/version.txt": {"type": "blocage", "ms": 4000}})"};
  for (const char* panne : pannes) {
    ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/version.txt": null}})"));
    // Each entry is the bare value of "pannes"; the braces around it are added here to make a
    // whole scenario.
    ASSERT_TRUE(station.modifier(QByteArray(R"({"pannes": )") + panne + "}"));
    r = Executer(new TThreadIndyMiseAJour(adresse));
    EXPECT_EQ(r.code, 0) << panne;
    EXPECT_FALSE(r.trouvee) << panne;
  }
  // 1 newer version, 3 that are not, 1 error status and 3 faults: 8 checks and 8 requests, so no
  // failure triggered a second attempt.
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/version.txt")).size(), 8);
}

// The request's bytes, as the echo server sends them back.
TEST(DemoServices, LeFormulaireEstEnvoyeOctetPourOctet) {
  // This server answers with the request it received, so the body of the answer is the request as
  // it left the client.
  station::test::ServeurEcho echo;
  const TDedicace dedicace{QStringLiteral("Zoé"), QStringLiteral("secrèt"), QStringLiteral("Ça va ?\r\n€"), true};
  const Resultat r = Executer(new TThreadFormulaire(QString::fromStdString(echo.Adresse("/~antenne/dedicaces.php")),
                                                    kDelaiLectureDedicaceMs, EnvoiDedicace(dedicace)));
  EXPECT_EQ(r.code, 1);  // an echo is no result code
  // The answer was decoded into text on its way in; encoding it again gives back the raw bytes to
  // compare.
  const QByteArray requete = VersWindows1252(r.reponse);
  ASSERT_TRUE(requete.startsWith("POST /~antenne/dedicaces.php HTTP/1.1\r\n")) << requete.left(80).toStdString();
  const qsizetype finEntetes = requete.indexOf("\r\n\r\n");
  ASSERT_GT(finEntetes, 0);
  // The + 2 keeps the line break of the last header. Each header then stands between two line
  // breaks, so the searches below work wherever a header is placed, and the search for the end of
  // the boundary has one to find.
  const QByteArray entetes = requete.left(finEntetes + 2);
  EXPECT_TRUE(entetes.contains("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n"));
  const qsizetype b = entetes.indexOf("Content-Type: multipart/form-data; boundary=");
  ASSERT_GE(b, 0);
  // sizeof of a literal counts its closing zero byte, hence the - 1: the offset lands on the first
  // character of the boundary.
  const qsizetype debutLimite = b + qsizetype(sizeof "Content-Type: multipart/form-data; boundary=") - 1;
  const QByteArray limite = entetes.mid(debutLimite, entetes.indexOf("\r\n", debutLimite) - debutLimite);
  ASSERT_FALSE(limite.isEmpty());

  // The expected body is rebuilt around the boundary found in the headers, then compared as a
  // whole. Part order, header order and each line break therefore count, not just the values.
  QByteArray attendu;
  const std::pair<const char*, QString> champs[] = {{"pseudo", QStringLiteral("Zoé")},
                                                    {"passemail", EmpreinteSHA1(QStringLiteral("secrèt"))},
                                                    {"dedicace", QStringLiteral("Ça va ?\r\n€")}};
  for (const auto& [nom, valeur] : champs)
    attendu += "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + nom +
               "\"\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
               VersWindows1252(valeur) + "\r\n";
  attendu += "--" + limite + "--";  // the final line break is trimmed off the echo
  // The + 4 skips the empty line, two line breaks of two bytes each, that separates headers and
  // body.
  EXPECT_EQ(requete.mid(finEntetes + 4), attendu);
  // The expected body was itself made with VersWindows1252, so the bytes are checked here against
  // fixed values: é is E9, Ç is C7, € is 80. The literal is cut after \xc7 because the following
  // "a" is a hexadecimal digit and would be taken into the escape.
  EXPECT_TRUE(attendu.contains("Zo\xe9\r\n") && attendu.contains("\xc7"
                                                                 "a va ?\r\n\x80\r\n"));
}

// The rooms: what the window is told, and the form as the station read it.

// The form as the station read it: its headers, its fields in the order of
// the body's parts, each part's type and bytes (the station reads them as
// Windows-1252: equal texts mean the Windows-1252 bytes were sent).
void VerifierFormulaire(const QJsonObject& requete, const QList<std::pair<const char*, QString>>& champs) {
  const QJsonObject entetes = requete.value(QStringLiteral("headers")).toObject();
  EXPECT_EQ(entetes.value(QStringLiteral("User-Agent")).toString(),
            QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
  EXPECT_TRUE(entetes.value(QStringLiteral("Content-Type"))
                  .toString()
                  .startsWith(QStringLiteral("multipart/form-data; boundary=")));
  // The expected order is gathered from the list given by the caller, which must therefore name
  // the fields in the order they are sent.
  QStringList ordre;
  for (const auto& [nom, valeur] : champs) {
    ordre << QString::fromLatin1(nom);
    EXPECT_EQ(Champ(requete, nom), valeur) << nom;
    EXPECT_EQ(TypeChamp(requete, nom), kTypeChamp) << nom;
  }
  // The order needs its own log entry, because a JSON object does not keep the order in which its
  // keys were added.
  EXPECT_EQ(requete.value(QStringLiteral("form_order")).toVariant().toStringList(), ordre);
  // Catches a field the caller did not list, which the loop above would not notice.
  EXPECT_EQ(requete.value(QStringLiteral("form")).toObject().size(), champs.size());
}

TEST(DemoServices, LaSalleDeMiseAJourCompareEtFaitClignoter) {
  // This test program carries the version 1.2.0.5.
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"version": "1.2.0.5"})")) << "station";
  // Each version with whether it is newer than 1.2.0.5. Missing numbers are accepted ("2" is
  // newer), a higher fourth number alone does not count, and texts with five numbers, an empty
  // number, a letter or a line break are refused.
  const std::pair<QByteArray, bool> versions[] = {
      {"1.2.0.9", false}, {"1.2.1", true},      {"1.3", true},   {"2", true},    {"1.1.9.9", false},
      {"1.3\n", false},   {"1.2.3.4.5", false}, {"1..3", false}, {"1.a", false}, {"", false}};
  for (const auto& [version, plusRecente] : versions) {
    QJsonObject scenario;
    scenario.insert(QStringLiteral("version"), QString::fromLatin1(version));
    // Written through QJsonDocument so that the line break in one of the versions is properly
    // escaped.
    ASSERT_TRUE(station.modifier(QJsonDocument(scenario).toJson(QJsonDocument::Compact)));
    // A new room for each version, so that state, timer and balloon start afresh each time.
    TMiseAJour miseAJour(station.adresse());
    QList<TEtatMiseAJour> etats;
    QStringList bulles;
    QObject::connect(&miseAJour, &TMiseAJour::EtiquetteChange, [&](const TEtatMiseAJour& e) { etats.append(e); });
    QObject::connect(&miseAJour, &TMiseAJour::NouvelleVersionTrouvee,
                     [&](const QString& titre, const QString& texte) { bulles << titre << texte; });
    // The room is told that the directory request is over before it gets its first tick.
    miseAJour.SurDemandeAnnuaireTerminee();
    miseAJour.HorlogeMiseAJourTimer();                      // the first tick, without its 10 seconds
    EXPECT_FALSE(miseAJour.HorlogeMiseAJour().isActive());  // off while the request runs
    // The timer running again is the sign that the answer has been handled. Waiting this way also
    // runs the event loop, which delivers the worker's hand-back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return miseAJour.HorlogeMiseAJour().isActive(); }, 20000)) << version.data();
    const QTimer& horloge = miseAJour.HorlogeMiseAJour();
    if (!plusRecente) {
      EXPECT_EQ(miseAJour.Etat(), 1) << version.data();
      // 36000000 ms is ten hours: with nothing newer, the room stays in state 1, shows no label
      // and checks again much later.
      EXPECT_EQ(horloge.interval(), 36000000) << version.data();
      EXPECT_TRUE(bulles.isEmpty()) << version.data();
      EXPECT_FALSE(etats.back().Visible) << version.data();
      continue;
    }
    EXPECT_EQ(miseAJour.Etat(), 2) << version.data();
    // State 2 uses the same timer for the blinking, with a short first delay of 50 ms.
    EXPECT_EQ(horloge.interval(), 50);
    EXPECT_EQ(bulles, (QStringList{QStringLiteral("Ampliphonie le Player"),
                                   QStringLiteral("Une nouvelle version est disponible !")}));
    EXPECT_EQ(etats.back().Bulle, QStringLiteral("Clique ici pour télécharger la version %1 de Ampliphonie le Player")
                                      .arg(QString::fromLatin1(version)));
    // The cycle does not depend on the version, so it is followed for one of them.
    if (version != "1.3") continue;
    // The blink cycle, its first step from the timer itself after 50 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return etats.back().Phase == 1; }, 5000));
    EXPECT_EQ(horloge.interval(), 800);
    const QString premier = QStringLiteral("Une nouvelle version est disponible !");
    const QString second = QStringLiteral("Clique ici pour la télécharger !");
    // Starting from phase 1, the phases go 2, 3, 0, 1, 2: the two messages take turns with an
    // empty text between them. Five steps are enough to see the return from 3 to 0 and the start
    // of a second round.
    const std::pair<int, QString> cycle[] = {{2, QString()}, {3, second}, {0, QString()}, {1, premier}, {2, QString()}};
    for (const auto& [phase, texte] : cycle) {
      // Called directly to avoid waiting 800 ms per step. No event loop runs inside this loop, so
      // the timer cannot add a step of its own.
      miseAJour.HorlogeMiseAJourTimer();
      EXPECT_EQ(etats.back().Phase, phase);
      EXPECT_EQ(etats.back().Texte, texte);
      // In the empty phases the label stays visible, with no text; blinking does not hide it.
      EXPECT_TRUE(etats.back().Visible);
      EXPECT_TRUE(horloge.isActive());
      EXPECT_EQ(miseAJour.EtatCourant().Tag, 2);
    }
    // Each balloon adds two entries, its title and its text, so 2 means it was not shown again
    // during the cycle.
    EXPECT_EQ(bulles.size(), 2);  // one balloon
  }
  // One request per version tested: the ticks that make the label blink ask the station for
  // nothing.
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/version.txt")).size(), 10);
}

// A room of each kind wired as the window wires them, over a settings file of
// the test's own.
class SallesEnvoi : public ::testing::Test {
 protected:
  // The tests share one file name, so a file left by an interrupted run is removed before the
  // settings are read.
  void SetUp() override {
    chemin_ = QDir(amp::test::DossierAccueil()).filePath(QStringLiteral("envoi.ini"));
    QFile::remove(chemin_);
  }
  // The rooms go before the preferences, because TDedicaces was built on them. The file goes last,
  // so that a write made while they close does not survive either.
  void TearDown() override {
    newsletter_.reset();
    dedicaces_.reset();
    preferences_.reset();
    QFile::remove(chemin_);
  }
  // To be called once the station has started, as both rooms take its address at construction.
  void Creer(const StationDemo& station) {
    preferences_ = std::make_unique<TPreferences>(chemin_);
    dedicaces_ = std::make_unique<TDedicaces>(*preferences_, station.adresse(), QStringLiteral("cle"));
    newsletter_ = std::make_unique<TNewsletter>(station.adresse());
    // The rooms inform each other: the password mode goes to the newsletter room, which decides on
    // its offer, and the offer comes back to the dedication room. Both links must exist before a
    // test applies a mode, or the first change would be lost.
    QObject::connect(dedicaces_.get(), &TDedicaces::ModePasseChange, newsletter_.get(), &TNewsletter::DefinirModePasse);
    QObject::connect(newsletter_.get(), &TNewsletter::PropositionChange, dedicaces_.get(),
                     &TDedicaces::DefinirNewsletterProposee);
    // Both rooms feed the same counter and the same list of results, so fins_ holds the ends of
    // sends in the order they happened, whichever room they came from.
    QObject::connect(dedicaces_.get(), &TDedicaces::EnvoiCommence, [this] { ++commences_; });
    QObject::connect(newsletter_.get(), &TNewsletter::EnvoiCommence, [this] { ++commences_; });
    QObject::connect(dedicaces_.get(), &TDedicaces::EnvoiTermine, [this](const TFinEnvoi& f) { fins_.append(f); });
    QObject::connect(newsletter_.get(), &TNewsletter::EnvoiTermine, [this](const TFinEnvoi& f) { fins_.append(f); });
    QObject::connect(dedicaces_.get(), &TDedicaces::DocumentARedemander, [this] { ++redemandes_; });
  }
  // One send from the room to its result step.
  TFinEnvoi Dedicace(const QString& pseudo, const QString& passeMail, const QString& texte) {
    // The list keeps the results of earlier sends, so the end of this one is seen as growth past
    // this count.
    const int avant = static_cast<int>(fins_.size());
    dedicaces_->DediEnvoyerClick(pseudo, passeMail, texte);
    // Checked straight after the click, before any event is served: the fields are locked and the
    // send is marked as running at once. This holds for an incomplete form too, which goes through
    // the same steps.
    EXPECT_FALSE(dedicaces_->ChampsActifs());
    EXPECT_TRUE(dedicaces_->EnvoiEnCours());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fins_.size() > avant; }, 30000));
    EXPECT_TRUE(dedicaces_->ChampsActifs());
    EXPECT_FALSE(dedicaces_->EnvoiEnCours());  // from the result step on, a new send may start
    // The test keeps back() off an empty list. After a time-out the wait above has already marked
    // the test as failed, whatever is returned here.
    return fins_.isEmpty() ? TFinEnvoi{} : fins_.back();
  }
  // The same sequence for the newsletter room. An empty address also passes through start and end.
  TFinEnvoi Inscription(const QString& adresse) {
    const int avant = static_cast<int>(fins_.size());
    newsletter_->NewsLetterEnvoyerClick(adresse);
    EXPECT_TRUE(newsletter_->EnvoiEnCours());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fins_.size() > avant; }, 30000));
    EXPECT_FALSE(newsletter_->EnvoiEnCours());
    return fins_.isEmpty() ? TFinEnvoi{} : fins_.back();
  }

  QString chemin_;
  // Declared before the rooms: members are destroyed in reverse order, so here too the rooms would
  // go before the preferences.
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TDedicaces> dedicaces_;
  std::unique_ptr<TNewsletter> newsletter_;
  int commences_ = 0;
  int redemandes_ = 0;
  QList<TFinEnvoi> fins_;
};

TEST_F(SallesEnvoi, UneDedicaceParMailEstLueDansLOrdrePuisLesReponsesChoisissentLeMessage) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 0, "newsletter": 1}})")) << "station";
  Creer(station);
  dedicaces_->AppliquerModeDedicace(0);
  newsletter_->AppliquerNewsletter(QStringLiteral("1"));
  // Spaces, a tab and line breaks surround the values. The log checked below must show them
  // trimmed, with the inner spaces kept.
  TFinEnvoi fin = Dedicace(QStringLiteral(" Zoé "), QStringLiteral(" zoé@radio.fr\t"),
                           QStringLiteral("\r\nÇa coûte 5 € — merci à tous\r\n"));
  EXPECT_EQ(commences_, 1);
  EXPECT_EQ(fin.Info, QStringLiteral("Dédicace envoyée !"));
  EXPECT_EQ(fin.Focus, TChampDedicace::Pseudo);
  // The newsletter offer is on because it was applied with "1" and the mode is mail.
  EXPECT_TRUE(fin.NewsletterActive);
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(requetes.size(), 1);
  VerifierFormulaire(requetes[0], {{"pseudo", QStringLiteral("Zoé")},
                                   {"passemail", QStringLiteral("zoé@radio.fr")},
                                   {"dedicace", QStringLiteral("Ça coûte 5 € — merci à tous")}});

  // Answers as the station may word them.
  const std::pair<const char*, QString> reponses[] = {{" 0 ", QStringLiteral("Dédicace envoyée !")},
                                                      {"3", QStringLiteral("Merci de patienter\rentre chaque envoi !")},
                                                      {"7", QStringLiteral("Accès impossible !")}};
  for (const auto& [corps, message] : reponses) {
    // A fault with status 200 and a body of its own replaces the station's answer. Repeating the
    // same nickname at once can thus still give "0", where the normal rule would answer 3.
    QJsonObject panne{{QStringLiteral("type"), QStringLiteral("statut")},
                      {QStringLiteral("statut"), 200},
                      {QStringLiteral("corps"), QString::fromLatin1(corps)}};
    QJsonObject pannes{{QStringLiteral("/~antenne/dedicaces.php"), panne}};
    ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/dedicaces.php": null}})"));
    ASSERT_TRUE(station.modifier(QJsonDocument(QJsonObject{{QStringLiteral("pannes"), pannes}}).toJson()));
    EXPECT_EQ(Dedicace(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QStringLiteral("x")).Info, message)
        << corps;
  }
  // A failed request.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/dedicaces.php": null}})"));
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/dedicaces.php": {"type": "reset"}}})"));
  EXPECT_EQ(Dedicace(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QStringLiteral("x")).Info,
            QStringLiteral("Accès impossible !"));
  // An incomplete form: its message, no request.
  const int envoyees = static_cast<int>(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size());
  EXPECT_EQ(Dedicace(QStringLiteral("Zoé"), QStringLiteral("zoe@radio"), QStringLiteral("x")).Info,
            QStringLiteral("Message non envoyé !"));
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), envoyees);
  // None of the outcomes above, refusals and failures included, asks for a new document.
  EXPECT_EQ(redemandes_, 0);
}

TEST_F(SallesEnvoi, EnModePasseLeMotDePasseVideEstEnvoyeCommeEmpreinte) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 1}, "dedicaces": {"comptes": {"Alice": "motdépasse€"}}})"))
      << "station";
  Creer(station);
  dedicaces_->AppliquerModeDedicace(1);
  // Offered while the field holds a password: the offer stays off.
  newsletter_->AppliquerNewsletter(QStringLiteral("1"));
  EXPECT_FALSE(newsletter_->NewsletterProposee());
  EXPECT_EQ(Dedicace(QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut")).Info,
            QStringLiteral("Dédicace envoyée !"));
  TFinEnvoi fin = Dedicace(QStringLiteral("Alice"), QString(), QStringLiteral("Salut"));
  EXPECT_EQ(fin.Info, QStringLiteral("Identifiants incorrects !"));
  // The offer is still off at the end of a send, although the document's value applied was "1":
  // password mode wins.
  EXPECT_FALSE(fin.NewsletterActive);
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(requetes.size(), 2);
  VerifierFormulaire(requetes[0], {{"pseudo", QStringLiteral("Alice")},
                                   {"passemail", EmpreinteSHA1(QStringLiteral("motdépasse€"))},
                                   {"dedicace", QStringLiteral("Salut")}});
  VerifierFormulaire(requetes[1], {{"pseudo", QStringLiteral("Alice")},
                                   {"passemail", QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709")},
                                   {"dedicace", QStringLiteral("Salut")}});
  // The box went to mail mode meanwhile: code 5 asks for a fresh document.
  ASSERT_TRUE(station.modifier(R"({"document": {"dedi": 0}})"));
  fin = Dedicace(QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"));
  // Code 5 shows the same message as code 2. The difference is in the flag and in the signal
  // checked below.
  EXPECT_EQ(fin.Info, QStringLiteral("Identifiants incorrects !"));
  EXPECT_TRUE(fin.RedemanderDocument);
  // One signal over the three sends, so the earlier wrong password did not ask for a document.
  EXPECT_EQ(redemandes_, 1);
}

TEST_F(SallesEnvoi, LInscriptionEstLueParLaStationEtRendLeFocusALAdresse) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 0, "newsletter": 1}})")) << "station";
  Creer(station);
  dedicaces_->AppliquerModeDedicace(0);
  newsletter_->AppliquerNewsletter(QStringLiteral("1"));
  TFinEnvoi fin = Inscription(QStringLiteral("  zoé@radio.fr "));
  EXPECT_EQ(fin.Info, QStringLiteral("Demande enregistrée !\rUn mail t'a été envoyé."));
  // After a registration the focus returns to the second field, where the address is typed, and
  // not to the nickname as after a dedication.
  EXPECT_EQ(fin.Focus, TChampDedicace::Second);
  EXPECT_TRUE(fin.NewsletterActive);
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/newsletter.php"));
  ASSERT_EQ(requetes.size(), 1);
  VerifierFormulaire(requetes[0], {{"email", QStringLiteral("zoé@radio.fr")}});
  EXPECT_EQ(Inscription(QStringLiteral("zoé@radio.fr")).Info, QStringLiteral("L'adresse mail\rest déjà inscrite."));
  EXPECT_EQ(Inscription(QString()).Info, QStringLiteral("L'adresse mail est invalide."));
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/newsletter.php")).size(), 2);
  // The offer is withdrawn before the last send. The send still runs to its end, and its result
  // reports the offer as off.
  newsletter_->AppliquerNewsletter(QStringLiteral("0"));
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": {"type": "reset"}}})"));
  fin = Inscription(QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(fin.Info, QStringLiteral("La demande d'inscription\rn'a pas pu aboutir."));
  EXPECT_FALSE(fin.NewsletterActive);
  // Four calls, four starts: the empty address counts as a started send even though it produced no
  // request.
  EXPECT_EQ(commences_, 4);
}

TEST_F(SallesEnvoi, EnQuittantOnAttendLaDedicaceEnRoute) {
  StationDemo station;
  // Both pages answer 1500 ms late, so each release below is called while its request is still on
  // the way.
  ASSERT_TRUE(station.demarrer(
      R"({"document": {"dedi": 0}, "pannes": {"/~antenne/dedicaces.php": {"type": "retard", "ms": 1500},
          "/~antenne/newsletter.php": {"type": "retard", "ms": 1500}}})"))
      << "station";
  Creer(station);
  dedicaces_->AppliquerModeDedicace(0);
  // The click is made directly, because the fixture's helper would wait for the result and leave
  // nothing in progress.
  dedicaces_->DediEnvoyerClick(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QStringLiteral("Salut"));
  EXPECT_TRUE(dedicaces_->EnvoiEnCours());
  // The program ends: the release in the program's order waits for the
  // answer, which is still handed back.
  LibererThreads({dedicaces_->ReferenceThread(), newsletter_->ReferenceThread()});
  EXPECT_FALSE(dedicaces_->EnvoiEnCours());
  ASSERT_EQ(fins_.size(), 1);
  EXPECT_EQ(fins_[0].Info, QStringLiteral("Dédicace envoyée !"));
  // The same with the roles exchanged: now the dedication room is idle. It also shows that a
  // release does not prevent a later send.
  newsletter_->NewsLetterEnvoyerClick(QStringLiteral("zoe@radio.fr"));
  LibererThreads({dedicaces_->ReferenceThread(), newsletter_->ReferenceThread()});
  ASSERT_EQ(fins_.size(), 2);
  EXPECT_EQ(fins_[1].Info, QStringLiteral("Demande enregistrée !\rUn mail t'a été envoyé."));
}

}  // namespace
