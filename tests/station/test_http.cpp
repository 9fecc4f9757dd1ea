/*
 * Exercises TClientHttp against a server on the loopback interface: text decoding, redirects and
 * errors, proxy variables, the size limit, time-outs, interruption and form posting. The Http
 * fixture gives the server one route for each behaviour, and a test creates its own client and
 * asks for a route through Url(). What the handlers see is kept in the fixture for the test to
 * check after the exchange. The form test uses ServeurEcho instead, whose answer repeats the
 * request it received.
 */
#include "ClientHttp.h"
#include "OutilsStation.h"
#include "ServeurHttp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

using station::test::ServeurHttp;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct Http : ::testing::Test {
  ServeurHttp serveur;
  // The handlers run on the server's threads while the test reads from its own, hence the atomic
  // counter here and the mutex around the list of targets.
  std::atomic<int> appelsCible{0};
  std::string agent;
  std::mutex mutexCibles;
  std::vector<std::string> cibles;  // the request targets "/mandataire" received, as sent

  void SetUp() override {
    auto& s = serveur.serveur;
    // No charset is declared. In Windows-1252 these bytes read as é, € and œ, and the last two
    // would be control characters in ISO-8859-1.
    s.Get("/cp1252", [this](const httplib::Request& req, httplib::Response& res) {
      agent = req.get_header_value("User-Agent");
      res.set_content("\xE9t\xE9 \x80 \x9C", "text/plain");
    });
    // The charset is quoted and in upper case, a form the client has to recognise too.
    s.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "text/plain; charset=\"UTF-8\"");
    });
    s.Get("/faux-utf8", [](const httplib::Request&, httplib::Response& res) {
      // A script printing Windows-1252 under the server's default header.
      res.set_content("\xE9t\xE9 \x80", "text/html; charset=UTF-8");
    });
    // Byte 0x80 tells the two encodings apart: it is the euro sign in Windows-1252 but the control
    // character U+0080 in ISO-8859-1.
    s.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE9\x80", "text/plain; charset=ISO-8859-1");
    });
    s.Get("/inconnu", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE9", "text/plain; charset=x-nimporte-quoi");
    });
    // The redirect has a body of its own, so the text returned shows whether the client stayed on
    // this answer or went on to "/cible".
    s.Get("/redirection", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "/cible");
      res.set_content("corps de la redirection", "text/plain");
    });
    s.Get("/cible", [this](const httplib::Request&, httplib::Response& res) {
      ++appelsCible;
      res.set_content("cible", "text/plain");
    });
    s.Get("/absent", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("introuvable", "text/plain");
    });
    s.Get("/erreur", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("panne", "text/plain");
    });
    s.Get("/vide", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Asked through a proxy, a request names the whole address.
    s.Get(R"(.*/mandataire)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard verrou(mutexCibles);
      cibles.push_back(req.target);
      res.set_content("servi", "text/plain");
    });
    // The size comes from the path and the length is announced, so the client can know it before
    // the body arrives.
    s.Get(R"(/taille/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    s.Get(R"(/flot/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // Unannounced length, sent in pieces: the cap holds without a length.
      const std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("text/plain", [total](std::size_t envoye, httplib::DataSink& sink) {
        if (envoye >= total) {
          sink.done();
          return true;
        }
        // The last piece is cut to what remains, so the total is exact. A request for 5 MiB goes
        // out in 80 pieces of 65536 bytes.
        const std::string morceau(std::min<std::size_t>(65536, total - envoye), 'y');
        return sink.write(morceau.data(), morceau.size());
      });
    });
    s.Get("/bloque", [this](const httplib::Request&, httplib::Response& res) {
      serveur.Suspendre();
      res.set_content("trop tard", "text/plain");
    });
    s.Get("/goutte", [](const httplib::Request&, httplib::Response& res) {
      // Ten pieces, 200 ms apart: each gap is well within the read time-out.
      res.set_chunked_content_provider("text/plain", [](std::size_t envoye, httplib::DataSink& sink) {
        // The offset counts bytes, and each piece is one byte long, so it also counts the pieces
        // sent. The first goes out at once and the other nine each wait.
        if (envoye >= 10) {
          sink.done();
          return true;
        }
        if (envoye > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return sink.write("g", 1);
      });
    });
    s.Get("/stoppe", [this](const httplib::Request&, httplib::Response& res) {
      // Headers and a first piece, then nothing.
      res.set_chunked_content_provider("text/plain", [this](std::size_t envoye, httplib::DataSink& sink) {
        if (envoye == 0) return sink.write("debut", 5);
        serveur.Suspendre();
        return false;
      });
    });
    // The server starts once all the routes are in place.
    serveur.Demarrer();
  }

  QString Url(const std::string& chemin) { return Q(serveur.Adresse(chemin)); }
};

// A declared charset is followed when it is known and the bytes agree with it. Text that is
// announced as UTF-8 but is not valid UTF-8, and text with an unknown charset, are read as
// Windows-1252. Get() returns the bytes without decoding them.
TEST_F(Http, LeTexteEstWindows1252SaufDeclaration) {
  TClientHttp client;
  EXPECT_EQ(client.GetTexte(Url("/cp1252")), QString::fromUtf8("été € œ"));
  EXPECT_EQ(agent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
  EXPECT_EQ(client.GetTexte(Url("/utf8")), QString::fromUtf8("été €"));
  EXPECT_EQ(client.GetTexte(Url("/faux-utf8")), QString::fromUtf8("été €"));
  EXPECT_EQ(client.GetTexte(Url("/latin1")), QString::fromUtf8("é\u0080"));
  EXPECT_EQ(client.GetTexte(Url("/inconnu")), QString::fromUtf8("é"));
  EXPECT_EQ(client.Get(Url("/cp1252")), QByteArray("\xE9t\xE9 \x80 \x9C"));
}

// A 302 counts as an ordinary answer and its body is returned, while 404 and 500 raise
// TErreurHttp. A 204 gives an empty text. Schemes other than HTTP, malformed addresses and an
// empty one raise the same error.
TEST_F(Http, LesRedirectionsNeSontPasSuiviesEtLesErreursLevent) {
  TClientHttp client;
  EXPECT_EQ(client.GetTexte(Url("/redirection")), QStringLiteral("corps de la redirection"));
  EXPECT_EQ(appelsCible.load(), 0);
  EXPECT_EQ(client.GetTexte(Url("/vide")), QString());
  EXPECT_THROW(client.GetTexte(Url("/absent")), TErreurHttp);
  EXPECT_THROW(client.GetTexte(Url("/erreur")), TErreurHttp);
  for (const char* adresse : {"ftp://127.0.0.1/", "file:///etc/hostname", "gopher://127.0.0.1/", "pas une adresse", ""})
    EXPECT_THROW(client.GetTexte(QString::fromLatin1(adresse)), TErreurHttp) << adresse;
}

// The desktop's proxy variables apply, as libcurl reads them: with
// http_proxy set, the request goes to the proxy and names the whole address;
// a host that no_proxy lists is asked directly.
TEST_F(Http, LesVariablesDuMandataireDuBureauSAppliquent) {
  // Ties a variable to a scope, so that it is removed even when an assertion leaves the test early
  // and does not affect the tests that follow.
  struct TVariable {
    const char* Nom;
    TVariable(const char* nom, const std::string& valeur) : Nom(nom) { setenv(nom, valeur.c_str(), 1); }
    ~TVariable() { unsetenv(Nom); }
  };
  // The test's server is the proxy as well as the station: the target it
  // receives tells which way the request came.
  TVariable proxy("http_proxy", serveur.Adresse(""));
  const std::string station = "http://127.0.0.1:" + std::to_string(serveur.Port()) + "/mandataire";
  TClientHttp client;
  EXPECT_EQ(client.GetTexte(Q(station)), QStringLiteral("servi"));
  {
    // This exemption lasts only for the inner block, so the second request alone goes directly to
    // the server.
    TVariable exemption("no_proxy", "127.0.0.1");
    EXPECT_EQ(client.GetTexte(Q(station)), QStringLiteral("servi"));
  }
  std::lock_guard verrou(mutexCibles);
  // The first target is the whole address, as a proxy receives it; the second is only the path, as
  // the station itself receives it.
  EXPECT_EQ(cibles, (std::vector<std::string>{station, "/mandataire"}));
}

TEST_F(Http, UneConnexionRefuseeLeve) {
  // The address is taken while the server is up. Once it has stopped, nothing listens on that port
  // and the connection is refused.
  const QString adresse = Url("/cp1252");
  serveur.Arreter();
  TClientHttp client;
  client.DelaiLecture = 2000;
  EXPECT_THROW(client.GetTexte(adresse), TErreurHttp);
}

// An answer of exactly the maximum size is accepted and one byte more is refused. The same limit
// holds for a chunked answer, where it can only be noticed as the data arrives.
TEST_F(Http, LesReponsesDePlusDeQuatreMioEchouent) {
  TClientHttp client;
  const auto limite = std::to_string(TClientHttp::TailleMaxReponse);
  const auto trop = std::to_string(TClientHttp::TailleMaxReponse + 1);
  EXPECT_EQ(client.Get(Url("/taille/" + limite)).size(), TClientHttp::TailleMaxReponse);
  EXPECT_THROW(client.Get(Url("/taille/" + trop)), TErreurHttp);
  EXPECT_EQ(client.Get(Url("/flot/" + limite)).size(), TClientHttp::TailleMaxReponse);
  EXPECT_THROW(client.Get(Url("/flot/" + std::to_string(5 * 1024 * 1024))), TErreurHttp);
}

TEST_F(Http, LeDelaiDeLectureEstLePlusLongSilence) {
  TClientHttp client;
  client.DelaiLecture = 2000;
  // Data keeps coming: no time-out although the whole takes about 2 s.
  EXPECT_EQ(client.GetTexte(Url("/goutte")), QStringLiteral("gggggggggg"));

  client.DelaiLecture = 700;
  // The first route sends nothing at all, and the second falls silent after its headers and five
  // bytes. Both must end on the same limit, so it also applies in the middle of a body.
  for (const char* chemin : {"/bloque", "/stoppe"}) {
    QElapsedTimer montre;
    montre.start();
    EXPECT_THROW(client.GetTexte(Url(chemin)), TErreurHttp) << chemin;
    // Ends on the time-out, not on the server (which waits 20 s).
    EXPECT_GE(montre.elapsed(), 650) << chemin;
    EXPECT_LT(montre.elapsed(), 10000) << chemin;
  }
}

TEST_F(Http, UneInterruptionArreteLEchangeAussitot) {
  TClientHttp client;
  // The read limit is set to 5 s, above the 3 s allowed at the end, so finishing in time can only
  // come from the interruption raised after 300 ms.
  client.DelaiLecture = 5000;
  std::atomic<bool> arret{false};
  // The client calls this during the exchange while the timer thread changes the flag, which is
  // why the flag is atomic.
  client.Interrompre = [&] { return arret.load(); };
  std::thread minuterie([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    arret = true;
  });
  QElapsedTimer montre;
  montre.start();
  EXPECT_THROW(client.GetTexte(Url("/bloque")), TErreurHttp);
  // The thread uses local variables by reference and must be joined before they go. EXPECT_THROW
  // lets the test continue after a failure, so this line is reached either way; destroying a
  // thread that is still joinable would end the program.
  minuterie.join();
  EXPECT_LT(montre.elapsed(), 3000);
}

// Each field is its own part, declared as UTF-8 plain text with 8bit transfer encoding. The empty
// "passemail" is sent too, which is why three such headers are counted at the end.
TEST(HttpEnvoi, LesChampsMultipartPortentLeursEntetesEtDesOctetsWindows1252) {
  station::test::ServeurEcho echo;
  TClientHttp client;
  const QString reponse =
      client.PostFormulaire(Q(echo.Adresse("/~antenne/dedicaces.php")),
                            {{QStringLiteral("pseudo"), QString::fromUtf8("Zoé")},
                             {QStringLiteral("passemail"), QString()},
                             {QStringLiteral("dedicace"), QString::fromUtf8("Bonjour à tous € \"ok\"\r\nfin")}});
  EXPECT_TRUE(reponse.startsWith(QStringLiteral("POST /~antenne/dedicaces.php HTTP/1.1\r\n"))) << reponse.toStdString();
  EXPECT_TRUE(reponse.contains(QStringLiteral("\r\nContent-Type: multipart/form-data; boundary=")));
  // No "Expect" header may be sent, since a client that sends one can pause for the server's
  // go-ahead before the body.
  EXPECT_FALSE(reponse.contains(QStringLiteral("Expect:")));
  for (const char* attendu :
       {"Content-Disposition: form-data; name=\"pseudo\"\r\n", "Content-Disposition: form-data; name=\"passemail\"\r\n",
        "Content-Disposition: form-data; name=\"dedicace\"\r\n", "Content-Type: text/plain; charset=utf-8\r\n",
        "Content-Transfer-Encoding: 8bit\r\n"})
    EXPECT_TRUE(reponse.contains(QString::fromLatin1(attendu))) << attendu;
  // A "filename" parameter would make a form handler take the field for an uploaded file.
  EXPECT_FALSE(reponse.contains(QStringLiteral("filename")));
  // The blank line ends the headers of the part, so these checks pin the value exactly between it
  // and the next line break. In the message, the quotes and the inner line break go through
  // unchanged.
  EXPECT_TRUE(reponse.contains(QString::fromUtf8("\r\n\r\nZoé\r\n"))) << reponse.toStdString();
  EXPECT_TRUE(reponse.contains(QString::fromUtf8("\r\n\r\nBonjour à tous € \"ok\"\r\nfin\r\n")));
  EXPECT_EQ(reponse.count(QStringLiteral("Content-Transfer-Encoding: 8bit")), 3);
}

}  // namespace
