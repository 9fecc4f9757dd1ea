#include "ServeursReels.h"
#include "Attente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using amp::test::attendreQue;
using amp::test::Horloge;

// Runs a short command; true when it exits with 0 within the bound.
bool TenterAdresses(const QString& programme, const QStringList& arguments, QByteArray* sortie = nullptr,
                    int ms = 5000) {
  QProcess p;
  p.start(programme, arguments);
  if (!p.waitForStarted(ms)) return false;
  if (!p.waitForFinished(ms)) {
    ArreterProcessus(p);
    return false;
  }
  if (sortie) *sortie = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ecrire(const QString& chemin, const QByteArray& contenu) {
  QFile f(chemin);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenu) == contenu.size();
}

}  // namespace

int PortLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

void ArreterProcessus(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

double Rms(const std::vector<float>& echantillons, int debutMs) {
  const std::size_t debut = std::size_t(debutMs) * 44100 / 1000 * 2;
  if (echantillons.size() <= debut) return -1;
  double somme = 0;
  for (std::size_t i = debut; i < echantillons.size(); ++i) somme += double(echantillons[i]) * echantillons[i];
  return std::sqrt(somme / double(echantillons.size() - debut));
}

double Frequence(const std::vector<float>& echantillons, int debutMs) {
  const std::size_t debut = std::size_t(debutMs) * 44100 / 1000 * 2;
  if (echantillons.size() <= debut + 2) return -1;
  int passages = 0;
  for (std::size_t i = debut + 2; i < echantillons.size(); i += 2)
    if ((echantillons[i - 2] < 0) != (echantillons[i] < 0)) ++passages;
  return passages / 2.0 / (double(echantillons.size() - debut) / 2 / 44100);
}

// --- PulseAudio

PulseEssai::PulseEssai() {
  dossier_ = QDir::home().filePath(QStringLiteral("pulse-essai"));
  QDir().mkpath(dossier_ + "/run");
  QDir().mkpath(dossier_ + "/etat");
  const QString socket = dossier_ + "/run/native";
  const QString script = dossier_ + "/essai.pa";
  ecrire(script, QStringLiteral("load-module module-null-sink sink_name=essai rate=44100 channels=2\n"
                                "set-default-sink essai\n"
                                "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n")
                     .arg(socket)
                     .toUtf8());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", dossier_);
  env.insert("PULSE_RUNTIME_PATH", dossier_ + "/run");
  env.insert("PULSE_STATE_PATH", dossier_ + "/etat");
  env.remove("PULSE_SERVER");
  daemon_ = std::make_unique<QProcess>();
  daemon_->setProcessEnvironment(env);
  daemon_->setProcessChannelMode(QProcess::MergedChannels);
  daemon_->setStandardOutputFile(dossier_ + "/journal.txt");
  daemon_->start(QStringLiteral("pulseaudio"),
                 {"-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--disallow-exit",
                  "--use-pid-file=no", "--log-target=stderr", "-F", script});
  if (!daemon_->waitForStarted(10000)) return;
  ::setenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit().constData(), 1);
  pret_ = attendreQue(
      [&] { return daemon_->state() == QProcess::Running && TenterAdresses(QStringLiteral("pactl"), {"info"}); },
      20000);
}

PulseEssai::~PulseEssai() {
  if (daemon_) ArreterProcessus(*daemon_);
}

QString PulseEssai::journal() const {
  QFile f(dossier_ + "/journal.txt");
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

std::vector<float> PulseEssai::enregistrer(int ms) {
  const QString fichier = dossier_ + "/enregistrement.raw";
  QFile::remove(fichier);
  QProcess parec;
  parec.start(QStringLiteral("parec"), {"--latency-msec=20", "-d", "essai.monitor", "--format=float32le",
                                        "--rate=44100", "--channels=2", "--raw", fichier});
  if (!parec.waitForStarted(5000)) return {};
  // The recording starts once parec is connected and the first samples are written.
  attendreQue([&] { return QFileInfo(fichier).size() > 0 || parec.state() != QProcess::Running; }, 10000);
  QThread::msleep(ms);
  ArreterProcessus(parec);
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray octets = f.readAll();
  std::vector<float> echantillons(std::size_t(octets.size()) / sizeof(float));
  std::memcpy(echantillons.data(), octets.constData(), echantillons.size() * sizeof(float));
  return echantillons;
}

// --- Icecast

IcecastEssai::IcecastEssai() {
  // Icecast refuses to run as root: it drops to "nobody", which must reach its folder.
  const bool root = ::geteuid() == 0;
  dossier_ = QDir::home().filePath(QStringLiteral("icecast"));
  QDir().mkpath(dossier_);
  if (root) {
    ::chmod(QDir::homePath().toLocal8Bit().constData(), 0711);
    ::chmod(dossier_.toLocal8Bit().constData(), 0777);
  }
  port_ = PortLibre();
  const QString changement =
      root ? QStringLiteral("<changeowner><user>nobody</user><group>nogroup</group></changeowner>") : QString();
  const QString config = QStringLiteral(R"(<icecast>
  <limits><clients>50</clients><sources>4</sources><burst-size>65536</burst-size><source-timeout>10</source-timeout></limits>
  <authentication>
    <source-password>source-essai</source-password>
    <admin-user>admin</admin-user>
    <admin-password>admin-essai</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>0</fileserve>
  <paths>
    <basedir>%2</basedir><logdir>%2</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  <security><chroot>0</chroot>%3</security>
</icecast>
)")
                             .arg(port_)
                             .arg(dossier_, changement);
  ecrire(dossier_ + "/icecast.xml", config.toUtf8());
  serveur_ = std::make_unique<QProcess>();
  serveur_->setProcessChannelMode(QProcess::MergedChannels);
  serveur_->setStandardOutputFile(dossier_ + "/sortie.txt");
  serveur_->start(QStringLiteral("icecast2"), {"-c", dossier_ + "/icecast.xml"});
  if (!serveur_->waitForStarted(10000)) return;
  pret_ = attendreQue(
      [&] {
        return serveur_->state() == QProcess::Running &&
               TenterAdresses(QStringLiteral("curl"), {"-s", "-f", "--max-time", "2", "-u", "admin:admin-essai",
                                                       QStringLiteral("http://127.0.0.1:%1/admin/stats").arg(port_)});
      },
      20000);
}

IcecastEssai::~IcecastEssai() {
  for (auto& s : sources_) ArreterProcessus(*s);
  if (serveur_) ArreterProcessus(*serveur_);
}

QString IcecastEssai::journal() const {
  QString texte;
  for (const char* nom : {"/sortie.txt", "/error.log"}) {
    QFile f(dossier_ + nom);
    if (f.open(QIODevice::ReadOnly)) texte += QString::fromLocal8Bit(f.readAll());
  }
  return texte;
}

QString IcecastEssai::adresse(const QString& point) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(point);
}

bool IcecastEssai::alimenter(const QString& point, const QString& fichier, const QString& nomIcy, const QString& format,
                             const QString& typeDemande) {
  const QString type = !typeDemande.isEmpty()            ? typeDemande
                       : format == QStringLiteral("ogg") ? QStringLiteral("application/ogg")
                                                         : QStringLiteral("audio/mpeg");
  auto source = std::make_unique<QProcess>();
  source->setProcessChannelMode(QProcess::MergedChannels);
  source->setStandardOutputFile(dossier_ + "/ffmpeg.txt", QIODevice::Append);
  source->start(QStringLiteral("ffmpeg"),
                {"-nostdin", "-loglevel", "error", "-re", "-stream_loop", "-1", "-i", fichier, "-c", "copy",
                 "-content_type", type, "-ice_name", nomIcy, "-f", format,
                 QStringLiteral("icecast://source:source-essai@127.0.0.1:%1%2").arg(port_).arg(point)});
  if (!source->waitForStarted(10000)) return false;
  sources_.push_back(std::move(source));
  QProcess* p = sources_.back().get();
  return attendreQue(
      [&] {
        QByteArray liste;
        return p->state() == QProcess::Running &&
               TenterAdresses(QStringLiteral("curl"),
                              {"-s", "-f", "--max-time", "2", "-u", "admin:admin-essai",
                               QStringLiteral("http://127.0.0.1:%1/admin/listmounts").arg(port_)},
                              &liste) &&
               liste.contains(("mount=\"" + point + "\"").toUtf8());
      },
      20000);
}

bool IcecastEssai::changerTitre(const QString& point, const QString& titre) {
  const QString url = QStringLiteral("http://127.0.0.1:%1/admin/metadata?mount=%2&mode=updinfo&charset=UTF-8&song=%3")
                          .arg(port_)
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(point)),
                               QString::fromLatin1(QUrl::toPercentEncoding(titre)));
  return TenterAdresses(QStringLiteral("curl"), {"-s", "-f", "--max-time", "5", "-u", "admin:admin-essai", url});
}
