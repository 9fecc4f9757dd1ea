// The services' workers against the demo station (answers and its request
// log) and against an echo server (the request's bytes as they went out).
#include <gtest/gtest.h>

#include <QJsonObject>

#include "ApplicationQt.h"
#include "FormulaireDedicace.h"
#include "FormulaireNewsletter.h"
#include "ServeurHttp.h"
#include "StationDemo.h"
#include "Texte.h"
#include "ThreadDedicace.h"
#include "ThreadIndyMiseAJour.h"
#include "ThreadIndyNewsletter.h"

namespace {

using amp::test::StationDemo;

const QString kTypeChamp = QStringLiteral("text/plain; charset=utf-8");

// Runs a worker as its owner does (LancerThread, then release), serving
// its hand-back; the values it handed back.
struct Resultat {
  int code = -1;
  QString reponse;
  bool trouvee = false;
  QString version;
};

template <class T>
Resultat Executer(T* worker) {
  Resultat resultat;
  if constexpr (std::is_same_v<T, TThreadIndyMiseAJour>) {
    QObject::connect(worker, &T::Termine, worker, [&resultat](bool trouvee, const QString& version) {
      resultat.trouvee = trouvee;
      resultat.version = version;
      resultat.code = 0;
    });
  } else {
    QObject::connect(worker, &T::Resultat, worker, [&resultat, worker](int code) {
      resultat.code = code;
      resultat.reponse = worker->Reponse;
    });
  }
  TThreadIndy* reference = nullptr;
  LancerThread(reference, [worker]() -> TThreadIndy* { return worker; });
  EXPECT_TRUE(AttendreThread(*reference, 30000));
  if constexpr (std::is_same_v<T, TThreadDedicace>) {
    EXPECT_EQ(worker->Etat.load(), 2);
  }
  LibererThread(reference);
  return resultat;
}

Resultat EnvoyerDedicace(const StationDemo& station, const TDedicace& dedicace) {
  return Executer(new TThreadDedicace(dedicace, AdresseDedicaces(station.adresse())));
}

Resultat Inscrire(const StationDemo& station, const QString& adresse) {
  return Executer(new TThreadIndyNewsletter(adresse, AdresseNewsletter(station.adresse())));
}

QString Champ(const QJsonObject& requete, const char* nom) {
  return requete.value(QStringLiteral("form")).toObject().value(QString::fromLatin1(nom)).toString();
}
QString TypeChamp(const QJsonObject& requete, const char* nom) {
  return requete.value(QStringLiteral("form_types")).toObject().value(QString::fromLatin1(nom)).toString();
}

TEST(DemoServices, UneDedicaceParMailArriveEnWindows1252) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 0}})")) << "station";
  const TDedicace dedicace{QStringLiteral("Zoé"), QStringLiteral("zoé@radio.fr"),
                           QStringLiteral("Bonjour à tous !\r\nÇa coûte 5 € — merci"), false};
  Resultat r = EnvoyerDedicace(station, dedicace);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.reponse, QStringLiteral("0"));
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Dédicace envoyée !"));
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(requetes.size(), 1);
  const QJsonObject& requete = requetes[0];
  EXPECT_EQ(requete.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
  // The station reads every part as Windows-1252: equal texts mean the bytes
  // were the Windows-1252 ones (UTF-8 would read as "ZoÃ©").
  EXPECT_EQ(Champ(requete, "pseudo"), dedicace.Pseudo);
  EXPECT_EQ(Champ(requete, "passemail"), dedicace.PasseMail);
  EXPECT_EQ(Champ(requete, "dedicace"), dedicace.Dedicace);
  for (const char* nom : {"pseudo", "passemail", "dedicace"}) EXPECT_EQ(TypeChamp(requete, nom), kTypeChamp) << nom;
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
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 1}, "dedicaces": {"comptes": {"Alice": "motdépasse€"}}})"))
      << "station";
  // The station checks the digest of its own copy's Windows-1252 bytes.
  Resultat r =
      EnvoyerDedicace(station, {QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 0);
  r = EnvoyerDedicace(station, {QStringLiteral("Bob"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Identifiants incorrects !"));
  // An empty password still goes, as the digest of the empty text.
  r = EnvoyerDedicace(station, {QStringLiteral("Alice"), QString(), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 2);
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(requetes.size(), 3);
  EXPECT_EQ(Champ(requetes[0], "passemail"), EmpreinteSHA1(QStringLiteral("motdépasse€")));
  EXPECT_EQ(Champ(requetes[2], "passemail"), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

  // The box switched to mail mode meanwhile: the station answers 5 and the
  // document must be asked for again.
  ASSERT_TRUE(station.modifier(R"({"document": {"dedi": 0}})"));
  r = EnvoyerDedicace(station, {QStringLiteral("Alice"), QStringLiteral("motdépasse€"), QStringLiteral("Salut"), true});
  EXPECT_EQ(r.code, 5);
  EXPECT_TRUE(RedemanderDocument(r.code));
}

TEST(DemoServices, UnFormulaireIncompletOuUnEchecNeDonnentQueLeurMessage) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(
      R"({"document": {"dedi": 0}, "pannes": {"/~antenne/dedicaces.php": {"type": "reset", "fois": 1}}})"))
      << "station";
  const TDedicace incompletes[] = {{QString(), QStringLiteral("zoe@radio.fr"), QStringLiteral("Salut"), false},
                                   {QStringLiteral("Zoé"), QStringLiteral("zoe@radio"), QStringLiteral("Salut"), false},
                                   {QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QString(), false}};
  for (const TDedicace& d : incompletes) {
    const Resultat r = EnvoyerDedicace(station, d);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.reponse, QStringLiteral("4"));
  }
  EXPECT_TRUE(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).isEmpty());
  // The connection reset: an empty answer, "Accès impossible !".
  const Resultat r =
      EnvoyerDedicace(station, {QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"), QStringLiteral("Salut"), false});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.reponse.isEmpty());
  EXPECT_EQ(MessageDedicace(r.code), QStringLiteral("Accès impossible !"));
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), 1);
}

TEST(DemoServices, LInscriptionALaNewsletter) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"newsletter": 1}})")) << "station";
  Resultat r = Inscrire(station, QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(r.code, 0);
  r = Inscrire(station, QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("L'adresse mail\rest déjà inscrite."));
  const QList<QJsonObject> requetes = station.requetes(QStringLiteral("/~antenne/newsletter.php"));
  ASSERT_EQ(requetes.size(), 2);
  EXPECT_EQ(Champ(requetes[0], "email"), QStringLiteral("zoé@radio.fr"));
  EXPECT_EQ(TypeChamp(requetes[0], "email"), kTypeChamp);
  EXPECT_EQ(requetes[0].value(QStringLiteral("form")).toObject().size(), 1);

  // An empty or invalid address: nothing sent.
  for (const QString& adresse : {QString(), QStringLiteral("zoe@radio")}) {
    r = Inscrire(station, adresse);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("L'adresse mail est invalide."));
  }
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/newsletter.php")).size(), 2);

  // An error status: the request could not go through.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": {"type": "statut", "statut": 500}}})"));
  r = Inscrire(station, QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(MessageNewsletter(r.code), QStringLiteral("La demande d'inscription\rn'a pas pu aboutir."));
  // No answer within the read time-out.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": null}})"));
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/newsletter.php": {"type": "blocage", "ms": 3000}}})"));
  r = Executer(new TThreadIndyNewsletter(QStringLiteral("autre@radio.fr"), AdresseNewsletter(station.adresse()), 500));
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
    EXPECT_EQ(r.version, QString::fromLatin1(texte));
  }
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
    ASSERT_TRUE(station.modifier(QByteArray(R"({"pannes": )") + panne + "}"));
    r = Executer(new TThreadIndyMiseAJour(adresse));
    EXPECT_EQ(r.code, 0) << panne;
    EXPECT_FALSE(r.trouvee) << panne;
  }
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/version.txt")).size(), 8);
}

// The request's bytes, as the echo server sends them back.
TEST(DemoServices, LeFormulaireEstEnvoyeOctetPourOctet) {
  station::test::ServeurEcho echo;
  const TDedicace dedicace{QStringLiteral("Zoé"), QStringLiteral("secrèt"), QStringLiteral("Ça va ?\r\n€"), true};
  const Resultat r =
      Executer(new TThreadDedicace(dedicace, QString::fromStdString(echo.Adresse("/~antenne/dedicaces.php"))));
  EXPECT_EQ(r.code, 1);  // an echo is no result code
  const QByteArray requete = VersWindows1252(r.reponse);
  ASSERT_TRUE(requete.startsWith("POST /~antenne/dedicaces.php HTTP/1.1\r\n")) << requete.left(80).toStdString();
  const qsizetype finEntetes = requete.indexOf("\r\n\r\n");
  ASSERT_GT(finEntetes, 0);
  const QByteArray entetes = requete.left(finEntetes + 2);
  EXPECT_TRUE(entetes.contains("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n"));
  const qsizetype b = entetes.indexOf("Content-Type: multipart/form-data; boundary=");
  ASSERT_GE(b, 0);
  const qsizetype debutLimite = b + qsizetype(sizeof "Content-Type: multipart/form-data; boundary=") - 1;
  const QByteArray limite = entetes.mid(debutLimite, entetes.indexOf("\r\n", debutLimite) - debutLimite);
  ASSERT_FALSE(limite.isEmpty());

  QByteArray attendu;
  const std::pair<const char*, QString> champs[] = {{"pseudo", QStringLiteral("Zoé")},
                                                    {"passemail", EmpreinteSHA1(QStringLiteral("secrèt"))},
                                                    {"dedicace", QStringLiteral("Ça va ?\r\n€")}};
  for (const auto& [nom, valeur] : champs)
    attendu += "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + nom +
               "\"\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
               VersWindows1252(valeur) + "\r\n";
  attendu += "--" + limite + "--";  // the final line break is trimmed off the echo
  EXPECT_EQ(requete.mid(finEntetes + 4), attendu);
  EXPECT_TRUE(attendu.contains("Zo\xe9\r\n") && attendu.contains("\xc7"
                                                                 "a va ?\r\n\x80\r\n"));
}

}  // namespace
