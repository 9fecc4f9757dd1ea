// The station's scripts: directory, presence, version, dedications,
// newsletter, pages, the control endpoint and the request log.
#include "StationDemo.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace {

using amp::test::StationDemo;

// Scenario loaded by the fixture and by the log-permission test. The answers are expected to carry
// the real port in place of {port}. Some entries differ on purpose: "con" is 3 in the document but
// 4 in the presence, "lignes" holds a line without a colon, podcast 8 lacks most fields, and the
// version ends with a newline. The text is UTF-8 here, while the directory and presence answers
// come back in Windows-1252.
constexpr char kScenario[] = R"({
  "adresses": ["radio.exemple:{port}/live", "http://127.0.0.1:{port}/live"],
  "document": {"con": 3, "msg": "Café : ouvert sur {port}", "dedi": 1, "newsletter": 0,
               "season": 2, "lignes": ["ligne sans deux-points"]},
  "presence": {"con": 4},
  "podcasts": [
    {"id": 7, "type": "interview", "date": 1700000000, "style": "Jazz &amp; Blues",
     "nom": "Été", "url_site": "p/7.html", "url_audio": "podcasts/podcast-2.mp3"},
    {"id": 8, "type": "news"}
  ],
  "version": "1.3\n",
  "dedicaces": {"comptes": {"Alice": "motdepasse", "Zoé": "été2026"}, "delai": 600},
  "inscriptions": {"inscrits": ["deja@exemple.fr"]}
})";

// One gzip member, checked (CRC-32 and length) by zlib; empty on error.
std::string Gunzip(const std::string& octets) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept only the gzip wrapper, so a raw deflate or zlib
  // stream ends in an error and gives an empty string.
  if (inflateInit2(&z, 16 + 15) != Z_OK) return {};
  // The output buffer is fixed at 1 MiB and inflate is called once. Data that expands beyond this
  // does not reach Z_STREAM_END, so it also comes back as empty.
  std::string sortie(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
  z.avail_in = static_cast<uInt>(octets.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  const int rc = inflate(&z, Z_FINISH);
  sortie.resize(z.total_out);
  // inflate stops at the end of the first member. Input left over means trailing bytes or a second
  // member, and the result is then refused.
  const bool toutLu = z.avail_in == 0;
  inflateEnd(&z);
  return rc == Z_STREAM_END && toutLu ? sortie : std::string();
}

// Hashes the bytes exactly as given and returns lowercase hex. The caller chooses the encoding:
// "é" gives one digest as the byte E9 and another as the UTF-8 pair C3 A9.
std::string Sha1Hex(const std::string& octets) {
  return QCryptographicHash::hash(QByteArray::fromStdString(octets), QCryptographicHash::Sha1).toHex().toStdString();
}

// Gives each test its own station process, temporary folder and request log, so request counts
// start from zero and a patch made by one test cannot reach another.
class StationScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the tests can use the client without
    // checking that it exists. The port is known only once Demarrer has succeeded, hence the
    // client is built afterwards.
    ASSERT_TRUE(station.Demarrer(kScenario)) << "the station did not start";
    client = std::make_unique<httplib::Client>("127.0.0.1", station.Port());
    client->set_read_timeout(30, 0);
  }
  std::string Port() const { return std::to_string(station.Port()); }

  // Posts a dedication form and returns the number in the answer's body. A failed connection or a
  // status other than 200 gives -100, which is none of the result codes expected below. The
  // strings go out byte for byte, so a Windows-1252 nickname stays so even though the part is
  // labelled utf-8.
  int Dedicace(const std::string& pseudo, const std::string& passemail, const std::string& texte) {
    const httplib::MultipartFormDataItems champs = {{"pseudo", pseudo, "", "text/plain; charset=utf-8"},
                                                    {"passemail", passemail, "", "text/plain; charset=utf-8"},
                                                    {"dedicace", texte, "", "text/plain; charset=utf-8"}};
    const auto r = client->Post("/~antenne/dedicaces.php", champs);
    if (!r || r->status != 200) return -100;
    return std::stoi(r->body);
  }
  // Same convention as Dedicace: the numeric body, or -100 when there is no answer with status
  // 200. The address is sent untrimmed, so the station has to do the trimming.
  int Newsletter(const std::string& email) {
    const auto r = client->Post("/~antenne/newsletter.php", httplib::MultipartFormDataItems{{"email", email, "", ""}});
    if (!r || r->status != 200) return -100;
    return std::stoi(r->body);
  }

  // Declared before the client so that it is destroyed after it: the connection is dropped first,
  // then the station is stopped.
  StationDemo station;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(StationScripts, DirectoryAnswerIsAddressesStarThenTheWindows1252Document) {
  const auto r = client->Get("/~antenne/ips.php");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  // The whole start of the body is compared at once, which fixes the order of the sections as well
  // as their text: addresses, the line with the star, the document's fields, then its free lines
  // and the podcasts.
  const std::string attendu = "radio.exemple:" + Port() + "/live\r\nhttp://127.0.0.1:" + Port() +
                              "/live\r\n*\r\ncon:3\r\nmsg:Caf\xE9 : ouvert sur " + Port() +
                              "\r\ndedi:1\r\nnewsletter:0\r\nseason:2\r\nligne sans deux-points\r\n"
                              "podcasts:";
  ASSERT_EQ(r->body.substr(0, attendu.size()), attendu);
  // This check also protects the subtraction below. The expected text ends in a colon, so a body
  // that passes both checks is at least two bytes longer than it and the length cannot wrap
  // around.
  ASSERT_EQ(r->body.substr(r->body.size() - 2), "\r\n");
  const std::string valeur = r->body.substr(attendu.size(), r->body.size() - attendu.size() - 2);

  // With AbortOnBase64DecodingErrors a single foreign character, a line break included, gives an
  // empty array, which the size check then catches.
  const std::string gz =
      QByteArray::fromBase64(QByteArray::fromStdString(valeur), QByteArray::AbortOnBase64DecodingErrors).toStdString();
  // A gzip member has at least a 10-byte header and an 8-byte trailer, hence 18.
  ASSERT_GE(gz.size(), 18u);
  EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");
  const std::string xml = Gunzip(gz);
  ASSERT_FALSE(xml.empty()) << "not one valid gzip member";
  // rfind with position 0 tries only the start of the string, so this is a "starts with" test. The
  // same form is used further down.
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
  // "&amp;" must come out as it stands in the scenario, neither decoded nor escaped again, and
  // each "é" must be the single byte E9.
  for (const char* morceau :
       {"<podcasts>", "<podcast id=\"7\">", "<type>interview</type>", "<date>1700000000</date>",
        "<style>Jazz &amp; Blues</style>", "<nom>\xC9t\xE9</nom>", "<url_site>p/7.html</url_site>",
        "<url_audio>podcasts/podcast-2.mp3</url_audio>", "</podcasts>"})
    EXPECT_NE(xml.find(morceau), std::string::npos) << morceau;
  // The incomplete entry is served as written, without invented children.
  const std::string huit = xml.substr(xml.find("<podcast id=\"8\">"));
  // The search stops at the first closing tag after podcast 8, so only that entry's own children
  // are looked at.
  EXPECT_EQ(huit.substr(0, huit.find("</podcast>")).find("url_audio"), std::string::npos);
}

TEST_F(StationScripts, LaFormeCourteDePresenceOmetLesPodcastsEtLeJournalGardeLaRequete) {
  // "small" is a parameter without a value; its presence alone selects the short form.
  const auto court = client->Get("/~antenne/checkip.php?small&version=1.0.0.7");
  const auto long_ = client->Get("/~antenne/checkip.php?version=1.0.0.7");
  ASSERT_TRUE(court && long_);
  // The presence's "con" (4) wins over the document's (3), while "msg", absent from the presence,
  // still comes from the document.
  EXPECT_EQ(court->body.rfind("con:4\r\nmsg:Caf\xE9", 0), 0u) << court->body;
  EXPECT_EQ(court->body.find("podcasts:"), std::string::npos);
  // "H4sI" is the base64 form of the bytes 1F 8B 08, the start of a gzip member using deflate, so
  // this shows compressed data without unpacking it.
  EXPECT_NE(long_->body.find("\r\npodcasts:H4sI"), std::string::npos) << long_->body;
  // The star ends the address list in the directory answer, and presence has no such list. Base64
  // never contains a star, so the podcast value cannot upset this check.
  EXPECT_EQ(long_->body.find("*"), std::string::npos);

  ASSERT_TRUE(station.AttendreRequetes(QStringLiteral("/~antenne/checkip.php"), 2, 10000));
  // Must time out: a third entry within 300 ms would mean that a request was logged twice.
  EXPECT_FALSE(station.AttendreRequetes(QStringLiteral("/~antenne/checkip.php"), 3, 300));
  const auto journal = station.Requetes(QStringLiteral("/~antenne/checkip.php"));
  ASSERT_EQ(journal.size(), 2);
  EXPECT_EQ(journal[0].value("query").toString(), "small&version=1.0.0.7");
  EXPECT_EQ(journal[0].value("params").toObject().value("version").toString(), "1.0.0.7");
  // A parameter without a value is still logged as a key, so it can be told from one that was not
  // sent.
  EXPECT_TRUE(journal[0].value("params").toObject().contains("small"));
  EXPECT_FALSE(journal[1].value("params").toObject().contains("small"));
  EXPECT_EQ(journal[0].value("method").toString(), "GET");
}

TEST_F(StationScripts, LeFichierDeVersionEstEnvoyeOctetPourOctet) {
  const auto r = client->Get("/~antenne/version.txt");
  ASSERT_TRUE(r);
  // The final newline belongs to the expected answer: the text is neither trimmed nor given a line
  // ending of its own.
  EXPECT_EQ(r->body, "1.3\n");
}

TEST_F(StationScripts, CodesDeResultatDesDedicaces) {
  const std::string zoe = "Zo\xE9";  // as the player sends it: Windows-1252
  struct Cas {
    const char* quoi;
    const char* patch;  // applied before the case when not null
    std::string pseudo, passemail, texte;
    int code;
  };
  // The cases run in order on one station and depend on those before. Zoé's first message starts
  // the delay that refuses her second with 3. After "ALICE" is accepted, Alice still gets 2, 5 and
  // 4 rather than 3, so those errors take precedence over the delay. The digests are written as
  // two literals because a hex escape would otherwise swallow the digits of "2026".
  const Cas cas[] = {
      {"account, digest of the Windows-1252 password", nullptr, zoe,
       Sha1Hex("\xE9t\xE9"
               "2026"),
       "Salut !", 0},
      {"same nickname within the delay", nullptr, zoe,
       Sha1Hex("\xE9t\xE9"
               "2026"),
       "Encore", 3},
      {"nickname without regard to case", nullptr, "ALICE", Sha1Hex("motdepasse"), "Coucou", 0},
      {"digest of the UTF-8 password", nullptr, "Zo\xE9", Sha1Hex("été2026"), "x", 2},
      {"wrong password", nullptr, "Alice", Sha1Hex("autre"), "x", 2},
      {"unknown account", nullptr, "Bob", Sha1Hex("motdepasse"), "x", 2},
      {"password sent in clear", nullptr, "Alice", "motdepasse", "x", 5},
      {"empty text", nullptr, "Alice", Sha1Hex("motdepasse"), "  ", 4},
      {"empty nickname", nullptr, "", Sha1Hex("motdepasse"), "x", 4},
      {"mail mode", R"({"document": {"dedi": 0}})", "Carole", "carole@exemple.fr", "Bonjour", 0},
      {"digest in mail mode", nullptr, "Dave", Sha1Hex("x"), "Bonjour", 5},
      {"address without @", nullptr, "Eve", "eve.exemple.fr", "Bonjour", 2},
      {"box closed", R"({"document": {"dedi": 2}})", "Frank", "f@exemple.fr", "Bonjour", 5},
      {"forced code", R"({"dedicaces": {"code": 1}})", "Gus", "g@exemple.fr", "Bonjour", 1},
  };
  for (const Cas& c : cas) {
    if (c.patch) {
      // A patch stays in force for the cases that follow, so a refused one ends the test. The last
      // case, for example, still has "dedi" at 2 from the case before, and the forced code 1 must
      // win over the 5 of a closed box.
      ASSERT_TRUE(station.Modifier(c.patch)) << c.quoi;
    }
    EXPECT_EQ(Dedicace(c.pseudo, c.passemail, c.texte), c.code) << c.quoi;
  }
  const auto journal = station.Requetes(QStringLiteral("/~antenne/dedicaces.php"));
  // Refused dedications are logged too, one entry for each case. The patches sent to the control
  // endpoint have another path and are filtered out.
  ASSERT_EQ(journal.size(), static_cast<qsizetype>(std::size(cas)));
  const QJsonObject champs = journal[0].value("form").toObject();
  // The nickname was sent as the byte E9 but is logged as proper Unicode, so the log's text does
  // not follow the charset the part declared.
  EXPECT_EQ(champs.value("pseudo").toString(), QStringLiteral("Zoé"));
  EXPECT_EQ(champs.value("passemail").toString().toStdString(), Sha1Hex("\xE9t\xE9"
                                                                        "2026"));
  EXPECT_EQ(champs.value("dedicace").toString(), QStringLiteral("Salut !"));
  EXPECT_EQ(journal[0].value("form_types").toObject().value("pseudo").toString(),
            QStringLiteral("text/plain; charset=utf-8"));
}

TEST_F(StationScripts, CodesDeResultatDeLaLettre) {
  EXPECT_EQ(Newsletter("nouveau@exemple.fr"), 0);
  // Same address as the line above with spaces and capitals: the station must remember the new
  // subscriber and compare addresses trimmed and without case.
  EXPECT_EQ(Newsletter(" NOUVEAU@exemple.fr "), 3);
  EXPECT_EQ(Newsletter("deja@exemple.fr"), 3);
  EXPECT_EQ(Newsletter("sans-arobase"), 2);
  EXPECT_EQ(Newsletter(""), 2);
  // The forced code replaces the normal result: this new, well-formed address would otherwise give
  // 0.
  ASSERT_TRUE(station.Modifier(R"({"inscriptions": {"code": 1}})"));
  EXPECT_EQ(Newsletter("autre@exemple.fr"), 1);
}

TEST_F(StationScripts, UnCorpsMultipartMalFormeEstRefuseEtLaStationContinue) {
  // The body breaks off inside the header of the second part and has no closing boundary, although
  // its first part is complete.
  const std::string corps =
      "--XX\r\nContent-Disposition: form-data; name=\"pseudo\"\r\n\r\nAlice\r\n--XX\r\nContent-Dispo";
  for (int i = 0; i < 3; ++i) {
    const auto r = client->Post("/~antenne/dedicaces.php", corps, "multipart/form-data; boundary=XX");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
  }
  // Here the content type names no boundary at all, so the body cannot be split into parts.
  const auto sansFrontiere = client->Post("/~antenne/newsletter.php", "email=a", "multipart/form-data");
  ASSERT_TRUE(sansFrontiere);
  EXPECT_EQ(sansFrontiere->status, 400);
  EXPECT_EQ(Newsletter("apres@exemple.fr"), 0);
  // The three malformed posts are in the log although they were answered with 400.
  EXPECT_EQ(station.Requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), 3);
}

TEST_F(StationScripts, PagesWeb) {
  for (const char* id : {"chat", "help", "groupe"}) {
    const auto r = client->Get(std::string("/~antenne/redirection.php?id=") + id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << id;
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/html", 0), 0u) << id;
  }
  const auto inconnue = client->Get("/~antenne/redirection.php?id=autre");
  ASSERT_TRUE(inconnue);
  EXPECT_EQ(inconnue->status, 404);
  const auto telechargement = client->Get("/~antenne/download.php?id=1");
  ASSERT_TRUE(telechargement);
  EXPECT_EQ(telechargement->status, 200);
  // The page has to show the version taken from the scenario.
  EXPECT_NE(telechargement->body.find("1.3"), std::string::npos);
}

// Uses Requete rather than the HTTP client because it sends just the given header lines plus
// Content-Length, which allows a missing Host. Each refused POST or PUT is wrong in one respect:
// the 403 cases have a JSON type, the 415 cases a good Host.
TEST_F(StationScripts, LeControleNAccepteQueDuJsonDUnClientLocal) {
  const QByteArray port = QByteArray::number(station.Port());
  const QByteArray json = "Content-Type: application/json\r\n";
  struct Cas {
    const char* nom;
    QByteArray methode;
    QByteArray entetes;
    int statut;
  } const cas[] = {
      {"boucle locale", "POST", "Host: 127.0.0.1\r\n" + json, 200},
      {"localhost et le port", "PUT", "Host: localhost:" + port + "\r\n" + json, 200},
      {"jeu de caracteres", "POST", "Host: 127.0.0.1:" + port + "\r\nContent-Type: Application/JSON; charset=utf-8\r\n",
       200},
      {"origine locale", "POST", "Host: 127.0.0.1\r\nOrigin: http://127.0.0.1:" + port + "\r\n" + json, 200},
      {"nom rebondi sur la boucle", "POST", "Host: piege.example:" + port + "\r\n" + json, 403},
      {"autre port", "POST", "Host: 127.0.0.1:1\r\n" + json, 403},
      {"sans Host", "POST", json, 403},
      {"origine etrangere", "POST", "Host: 127.0.0.1\r\nOrigin: http://piege.example\r\n" + json, 403},
      {"origine nulle", "POST", "Host: 127.0.0.1\r\nOrigin: null\r\n" + json, 403},
      {"origine locale autre port", "POST", "Host: 127.0.0.1\r\nOrigin: http://localhost:1\r\n" + json, 403},
      {"texte", "POST", "Host: 127.0.0.1\r\nContent-Type: text/plain\r\n", 415},
      {"formulaire", "PUT", "Host: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n", 415},
      {"sans type", "POST", "Host: 127.0.0.1\r\n", 415},
      {"lecture depuis un nom rebondi", "GET", "Host: piege.example\r\n", 403},
  };
  // Version set by the last accepted case. Each case sends 100 plus its index, so the four
  // accepted ones lead to 103. Case 4 then sends 104, is refused, and version.txt must still read
  // 103.
  int version = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // c is a reference into the array, so its address minus the start of the array is the index. A
    // copy in the loop would break this.
    const QByteArray corps =
        c.methode == "GET" ? QByteArray() : "{\"version\": \"" + QByteArray::number(100 + (&c - cas)) + "\"}";
    EXPECT_EQ(station.Requete(c.methode, "/controle", corps, 10000, nullptr, c.entetes), c.statut);
    if (c.statut == 200) version = 100 + static_cast<int>(&c - cas);
    // A refused request changes nothing.
    EXPECT_EQ(client->Get("/~antenne/version.txt")->body, std::to_string(version));
  }
}

TEST(JournalDesRequetes, LisibleParSonSeulProprietaire) {
  StationDemo station;
  // A log left by an earlier run with wider rights.
  {
    // The temporary folder exists as soon as the StationDemo is built, so the log can be written
    // before the start. The enclosing block closes the file, and so flushes it, before the station
    // opens it.
    QFile ancien(station.CheminJournal());
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    // An empty object is skipped by Requetes, so this old line does not count in the size check
    // below.
    ancien.write("{}\n");
  }
  // Set explicitly because the rights of a newly created file depend on the umask.
  ASSERT_EQ(::chmod(QFile::encodeName(station.CheminJournal()).constData(), 0644), 0);
  ASSERT_TRUE(station.Demarrer(kScenario));
  httplib::Client client("127.0.0.1", station.Port());
  const httplib::MultipartFormDataItems champs = {{"email", "auditeur@exemple.fr", "", ""}};
  ASSERT_TRUE(client.Post("/~antenne/newsletter.php", champs));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(station.CheminJournal()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto lignes = station.Requetes(QStringLiteral("/~antenne/newsletter.php"));
  ASSERT_EQ(lignes.size(), 1);
  EXPECT_EQ(lignes[0].value("form").toObject().value("email").toString(), "auditeur@exemple.fr");
  QFile journal(station.CheminJournal());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().startsWith("{}\n"));  // appended to, not replaced
}

TEST_F(StationScripts, LeScenarioChangeParLeControleEtParLeFichier) {
  // In a merge patch null removes a key, so "msg" disappears while the keys not named stay.
  ASSERT_TRUE(station.Modifier(R"({"document": {"con": 12, "msg": null}, "version": "2.0"})"));
  auto r = client->Get("/~antenne/checkip.php?small&version=1");
  ASSERT_TRUE(r);
  // "con" is still 4 although the document now says 12, since the presence keeps its own value.
  EXPECT_EQ(r->body, "con:4\r\ndedi:1\r\nnewsletter:0\r\nseason:2\r\nligne sans deux-points\r\n");
  EXPECT_EQ(client->Get("/~antenne/version.txt")->body, "2.0");

  QByteArray corps;
  EXPECT_EQ(station.Requete("POST", "/controle", "[1, 2]", 10000, &corps), 400);
  EXPECT_EQ(station.Requete("POST", "/controle", "{pas du json", 10000, &corps), 400);
  // Over the 8 MiB limit: refused (the station may close before it read all).
  const QByteArray enorme = "{\"msg\": \"" + QByteArray(9 << 20, 'x') + "\"}";
  // The body is 9 MiB. If the station closes early, sending fails and Requete returns -1, so both
  // results count as a refusal.
  const int statutEnorme = station.Requete("POST", "/controle", enorme, 30000);
  EXPECT_TRUE(statutEnorme == 413 || statutEnorme == -1) << statutEnorme;
  // Reads the scenario back to check that neither the two bad bodies nor the oversized one left a
  // trace, and that the earlier patch is still there.
  EXPECT_EQ(station.Requete("GET", "/controle", {}, 10000, &corps), 200);
  EXPECT_FALSE(corps.contains("xxxxxxxx"));
  EXPECT_TRUE(corps.contains("\"2.0\"")) << corps.constData();

  // A new file replaces the scenario before the next answer; a broken one
  // leaves it as it was.
  ASSERT_TRUE(station.EcrireScenario(R"({"version": "3.1"})"));
  EXPECT_EQ(client->Get("/~antenne/version.txt")->body, "3.1");
  ASSERT_TRUE(station.EcrireScenario(R"({"version": )"));
  EXPECT_EQ(client->Get("/~antenne/version.txt")->body, "3.1");
  r = client->Get("/~antenne/ips.php");
  ASSERT_TRUE(r);
  // A new file replaces the scenario as a whole, unlike a patch: addresses, document and podcasts
  // are gone and only the star line remains.
  EXPECT_EQ(r->body, "*\r\n");
}

}  // namespace

namespace {

TEST(StationLigneDeCommande, UnPortPrisEstRefuseEtNonPartage) {
  StationDemo station;
  ASSERT_TRUE(station.Demarrer(R"({})"));
  QProcess seconde;
  seconde.setProcessChannelMode(QProcess::ForwardedChannels);
  seconde.start(StationDemo::Executable(),
                {QStringLiteral("--port"), QString::number(station.Port()), QStringLiteral("--exit-with-parent")});
  ASSERT_TRUE(seconde.waitForStarted(30000));
  // The second process must end by itself. If it is still running after 30 s it has been able to
  // share the port, so it is killed before the failure is reported.
  if (!seconde.waitForFinished(30000)) {
    seconde.kill();
    seconde.waitForFinished(5000);
    FAIL() << "a second station started on a taken port";
  }
  EXPECT_EQ(seconde.exitCode(), 1);
}

TEST(StationLigneDeCommande, MauvaisArgumentsEtScenarioAbsent) {
  // In order: a port that is not a number, one above 65535, a thread count of 1, an unknown
  // option, an option without its value, then a scenario and a log at paths that do not exist.
  const QStringList cas[] = {
      {QStringLiteral("--port"), QStringLiteral("quatre")},
      {QStringLiteral("--port"), QStringLiteral("70000")},
      {QStringLiteral("--threads"), QStringLiteral("1")},
      {QStringLiteral("--inconnue")},
      {QStringLiteral("--port")},
      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"),
       QStringLiteral("/nonexistent/scenario.json")},
      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"),
       QStringLiteral("/nonexistent/folder/log.jsonl")},
  };
  for (const QStringList& arguments : cas) {
    QProcess p;
    p.start(StationDemo::Executable(), arguments);
    ASSERT_TRUE(p.waitForStarted(30000));
    // A station that accepts bad arguments would keep running, so the timeout is a failure as
    // well. The QProcess destructor then kills it.
    ASSERT_TRUE(p.waitForFinished(30000)) << arguments.join(' ').toStdString();
    EXPECT_NE(p.exitCode(), 0) << arguments.join(' ').toStdString();
  }
}

}  // namespace

namespace {

TEST(StationScenarioHostile, DesValeursDuMauvaisTypeNArretentJamaisLaStation) {
  StationDemo station;
  // The text is valid JSON, so the station has to start; only the types and ranges inside are
  // wrong. The numbers of 1e300 fit no integer type, and the fault for ips.php is a bare string
  // instead of an object.
  ASSERT_TRUE(station.Demarrer(R"({
    "adresses": "pas un tableau", "document": [1, 2], "presence": 5, "podcasts": "x",
    "version": 12, "titres": {"a": 1}, "duree_titre": "vite", "metaint": -4, "rafale": "beaucoup",
    "coupure": null, "genre": 3, "dedicaces": [], "inscriptions": "non",
    "pannes": {"/~antenne/ips.php": "reset", "/~antenne/version.txt": {"type": 1, "fois": "deux"},
               "/~antenne/checkip.php": {"type": "statut", "statut": 1e300},
               "/live-silence": {"type": "retard", "ms": -1e300}}
  })"));
  const char* chemins[] = {"/~antenne/ips.php",
                           "/~antenne/checkip.php?version=1",
                           "/~antenne/version.txt",
                           "/~antenne/download.php?id=1",
                           "/~antenne/redirection.php",
                           "/live-silence",
                           "/controle"};
  for (const char* chemin : chemins) {
    httplib::Client client("127.0.0.1", station.Port());
    // Also limits the delay fault: a negative "ms" must not turn into a long wait before the
    // status arrives.
    client.set_read_timeout(10, 0);
    // A live stream never ends: only the status is awaited.
    int statut = -1;
    // Returning false cancels the request once the headers are in, so Get itself reports an error
    // and its result is not used. The status is kept through the capture and stays at -1 when no
    // answer came, for instance after a reset.
    client.Get(chemin, httplib::ResponseHandler([&](const httplib::Response& reponse) {
                 statut = reponse.status;
                 return false;
               }),
               httplib::ContentReceiver([](const char*, size_t) { return true; }));
    EXPECT_GE(statut, 200) << chemin;
    EXPECT_NE(statut, 500) << chemin << ": an exception in the handler";
    EXPECT_TRUE(station.EnMarche()) << chemin;
  }
  httplib::Client client("127.0.0.1", station.Port());
  const auto statut = client.Get("/~antenne/checkip.php");
  ASSERT_TRUE(statut);
  // The configured status of 1e300 has to be answered as 599 rather than converted as it is.
  EXPECT_EQ(statut->status, 599);
  const httplib::MultipartFormDataItems champs = {
      {"pseudo", "a", "", ""}, {"passemail", "b@c.d", "", ""}, {"dedicace", "x", "", ""}};
  const auto dedicace = client.Post("/~antenne/dedicaces.php", champs);
  ASSERT_TRUE(dedicace);
  EXPECT_EQ(dedicace->body, "5");  // no box mode in the document
  const auto newsletter =
      client.Post("/~antenne/newsletter.php", httplib::MultipartFormDataItems{{"email", "a@b.c", "", ""}});
  ASSERT_TRUE(newsletter);
  // "inscriptions" is a string here, so it supplies neither a subscriber list nor a forced code,
  // and the address is accepted as new.
  EXPECT_EQ(newsletter->body, "0");
}

}  // namespace

namespace {

// Every scenario kept with the station starts it and is served.
TEST(StationScenarios, ChaqueScenarioGardeEstValide) {
  const QDir dossier(QDir(qEnvironmentVariable("AMP_SOURCE_DIR")).filePath("tools/demo-station/scenarios"));
  const QStringList fichiers = dossier.entryList({QStringLiteral("*.json")}, QDir::Files);
  // Without this, a wrong AMP_SOURCE_DIR would give an empty list and the test would pass without
  // checking anything.
  ASSERT_FALSE(fichiers.isEmpty());
  for (const QString& nom : fichiers) {
    QFile f(dossier.filePath(nom));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
    const QByteArray contenu = f.readAll();
    // Built inside the loop, so each scenario gets a fresh station, stopped before the next one
    // starts.
    StationDemo station;
    ASSERT_TRUE(station.Demarrer(contenu)) << nom.toStdString();
    QByteArray corps;
    EXPECT_EQ(station.Requete("GET", "/controle", {}, 10000, &corps), 200) << nom.toStdString();
    // Parsed documents are compared, so spacing and key order do not matter, but the station must
    // return the scenario without filling in or dropping anything.
    EXPECT_EQ(QJsonDocument::fromJson(corps), QJsonDocument::fromJson(contenu)) << nom.toStdString();
    // An empty file would make Demarrer start the demo scenario instead, and a file that is not a
    // JSON object would test little; both give an empty object here.
    EXPECT_FALSE(QJsonDocument::fromJson(contenu).object().isEmpty()) << nom.toStdString();
  }
}

}  // namespace
