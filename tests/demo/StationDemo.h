#pragma once
// Test fixture: starts the demo station (ampliphonie-station) on a free
// loopback port with a scenario of the test's own, and stops it at the end.
// Header-only, Qt Core and POSIX sockets. Link the CMake target
// amp_station_demo (it also builds the station before the test).
//
//   amp::test::StationDemo station;
//   ASSERT_TRUE(station.Demarrer(R"({"version": "1.2.0.0"})")) << "station";
//   curl ... station.Url("/~antenne/version.txt") ...
//   station.Modifier(R"({"document": {"con": 7}})");   // while it runs
//   auto lignes = station.Requetes("/~antenne/checkip.php");
//   ASSERT_TRUE(station.AttendreRequetes("/~antenne/ips.php", 1, 30000));
//
// Start it from the thread that outlives it (the test's main thread): the
// station ends itself when that thread's process goes away.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace amp::test {

class StationDemo {
 public:
  StationDemo() = default;
  StationDemo(const StationDemo&) = delete;
  StationDemo& operator=(const StationDemo&) = delete;
  ~StationDemo() { Arreter(); }

  // The station's executable.
  static QString Executable() {
#ifdef AMP_STATION_DEMO_EXE
    return QStringLiteral(AMP_STATION_DEMO_EXE);
#else
    return QDir(qEnvironmentVariable("AMP_BUILD_DIR"))
        .filePath(QStringLiteral("tools/demo-station/ampliphonie-station"));
#endif
  }

  // Starts the station with this scenario (JSON text); an empty text starts
  // it with the demo scenario. Waits at most delaiMs for the port. Extra
  // command-line arguments may follow (for example {"--threads", "8"}).
  bool Demarrer(const QByteArray& scenarioJson = {}, int delaiMs = 30000, const QStringList& autres = {}) {
    Arreter();
    if (!dossier_.isValid()) return false;
    QStringList arguments = {QStringLiteral("--port"),
                             QStringLiteral("0"),
                             QStringLiteral("--port-file"),
                             Fichier(QStringLiteral("port")),
                             QStringLiteral("--log"),
                             CheminJournal(),
                             QStringLiteral("--exit-with-parent")};
    if (!scenarioJson.isEmpty()) {
      if (!EcrireScenario(scenarioJson)) return false;
      arguments << QStringLiteral("--scenario") << CheminScenario();
    }
    arguments << autres;
    QFile::remove(Fichier(QStringLiteral("port")));
    processus_.setProcessChannelMode(QProcess::ForwardedChannels);
    processus_.start(Executable(), arguments);
    if (!processus_.waitForStarted(delaiMs)) return false;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < delaiMs) {
      QFile f(Fichier(QStringLiteral("port")));
      if (f.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int port = f.readAll().trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536) {
          port_ = static_cast<quint16>(port);
          return true;
        }
      }
      if (processus_.waitForFinished(20)) return false;  // it ended: no station
    }
    Arreter();
    return false;
  }

  // Stops the station (SIGTERM, then SIGKILL after 10 s) and waits for it.
  void Arreter() {
    if (processus_.state() != QProcess::NotRunning) {
      processus_.terminate();
      if (!processus_.waitForFinished(10000)) {
        processus_.kill();
        processus_.waitForFinished(5000);
      }
    }
    port_ = 0;
  }

  bool EnMarche() { return processus_.state() == QProcess::Running && port_ != 0; }
  qint64 Pid() const { return processus_.processId(); }
  // Exit code once stopped (0 after a clean stop).
  int CodeSortie() const { return processus_.exitCode(); }
  QProcess::ExitStatus StatutSortie() const { return processus_.exitStatus(); }

  quint16 Port() const { return port_; }
  // "http://127.0.0.1:PORT", the value for AMPLIPHONIE_STATION_URL.
  QString Adresse() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString Url(const QString& chemin) const { return Adresse() + chemin; }
  QString CheminScenario() const { return Fichier(QStringLiteral("scenario.json")); }
  QString CheminJournal() const { return Fichier(QStringLiteral("requetes.jsonl")); }

  // Replaces the scenario file at once (write then rename). The station
  // takes the new file before answering its next request.
  bool EcrireScenario(const QByteArray& json) {
    QSaveFile f(CheminScenario());
    return f.open(QIODevice::WriteOnly) && f.write(json) == json.size() && f.commit();
  }

  // Applies a JSON merge patch through the control endpoint (POST /controle);
  // true when the station accepted it.
  bool Modifier(const QByteArray& patchJson, int delaiMs = 10000) {
    return Requete("POST", "/controle", patchJson, delaiMs) == 200;
  }

  // The requests logged so far (one JSON object each), in order; only those
  // of this path when one is given.
  QList<QJsonObject> Requetes(const QString& chemin = {}) const {
    QList<QJsonObject> liste;
    QFile f(CheminJournal());
    if (!f.open(QIODevice::ReadOnly)) return liste;
    const QList<QByteArray> lignes = f.readAll().split('\n');
    for (const QByteArray& ligne : lignes) {
      const QJsonObject o = QJsonDocument::fromJson(ligne).object();
      if (o.isEmpty()) continue;
      if (chemin.isEmpty() || o.value(QStringLiteral("path")).toString() == chemin) liste << o;
    }
    return liste;
  }

  // Waits until the log holds at least `nombre` requests of this path (all
  // paths when empty), at most delaiMs; Qt events are processed meanwhile
  // when an application object exists, so the code under test keeps running.
  bool AttendreRequetes(const QString& chemin, int nombre = 1, int delaiMs = 30000) const {
    QElapsedTimer chrono;
    chrono.start();
    while (Requetes(chemin).size() < nombre) {
      if (chrono.elapsed() >= delaiMs) return false;
      if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    return true;
  }

  // A plain HTTP/1.0 request on loopback; the status code, or -1. The body
  // of the answer goes to *reponse when given.
  // entetes: the header lines sent besides Content-Length, each ending in
  // "\r\n" (by default a loopback Host and a JSON body).
  int Requete(const QByteArray& methode, const QByteArray& chemin, const QByteArray& corps = {}, int delaiMs = 10000,
              QByteArray* reponse = nullptr,
              const QByteArray& entetes = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n") const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    timeval tv{delaiMs / 1000, (delaiMs % 1000) * 1000};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray tout;
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (ok) {
      const QByteArray envoi = methode + ' ' + chemin + " HTTP/1.0\r\n" + entetes +
                               "Content-Length: " + QByteArray::number(corps.size()) + "\r\n\r\n" + corps;
      for (qsizetype fait = 0; ok && fait < envoi.size();) {
        const ssize_t n = ::send(s, envoi.constData() + fait, envoi.size() - fait, MSG_NOSIGNAL);
        ok = n > 0;
        fait += n > 0 ? n : 0;
      }
      char tampon[16384];
      for (ssize_t n; ok && (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) tout.append(tampon, n);
    }
    ::close(s);
    const qsizetype fin = tout.indexOf("\r\n\r\n");
    if (!ok || !tout.startsWith("HTTP/") || fin < 0) return -1;
    if (reponse) *reponse = tout.mid(fin + 4);
    const QList<QByteArray> premiere = tout.left(tout.indexOf("\r\n")).split(' ');
    return premiere.size() >= 2 ? premiere.at(1).toInt() : -1;
  }

  // The former spellings, still called by the tests of other folders; they
  // go once those use the names above.
  bool demarrer(const QByteArray& scenarioJson = {}) { return Demarrer(scenarioJson); }
  bool modifier(const QByteArray& patchJson) { return Modifier(patchJson); }
  QList<QJsonObject> requetes(const QString& chemin = {}) const { return Requetes(chemin); }
  QString adresse() const { return Adresse(); }
  QString url(const QString& chemin) const { return Url(chemin); }

 private:
  QString Fichier(const QString& nom) const { return QDir(dossier_.path()).filePath(nom); }

  QTemporaryDir dossier_;
  QProcess processus_;
  quint16 port_ = 0;
};

}  // namespace amp::test
