/*
 * Produces the faults a scenario asks for, chosen by the "type" text of the fault object.
 * PanneAvant comes first and either settles the outcome, by filling the response or breaking the
 * connection, or returns false to let the handler run. PanneApres then works on the handler's
 * answer and replaces its source with one that stops early. Faults that act on the connection
 * itself find its descriptor through SocketDeLaRequete. Large or shortened answers go through
 * content providers, which the server calls after these functions have returned.
 */
#include "Pannes.h"

#include "Document.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace station {
namespace {

using nlohmann::json;

// A missing or non-numeric value gives the default. Others are limited to 0..maximum while still a
// double, because converting an out-of-range double to an integer is undefined: -5 gives 0 and
// 1e30 gives the maximum.
long long Nombre(const json& panne, const char* nom, long long defaut, long long maximum) {
  const auto it = panne.find(nom);
  if (it == panne.end() || !it->is_number()) return defaut;
  const double v = it->get<double>();  // clamped before the conversion
  return static_cast<long long>(std::clamp(v, 0.0, static_cast<double>(maximum)));
}

int Port(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  // Matches no real port, so sockets of other families are passed over.
  return -1;
}

}  // namespace

// Goes through the process's open descriptors and picks the socket whose local and remote ports
// are both those of the request. Entries that are not numbers, such as "." and "..", are skipped;
// files fail getsockname, and listening sockets fail getpeername as they have no peer.
int SocketDeLaRequete(const httplib::Request& req) {
  DIR* dossier = ::opendir("/proc/self/fd");
  if (!dossier) return -1;
  int trouve = -1;
  while (dirent* e = ::readdir(dossier)) {
    char* fin = nullptr;
    const long fd = std::strtol(e->d_name, &fin, 10);
    if (fin == e->d_name || *fin) continue;
    sockaddr_storage local{}, pair{};
    socklen_t l1 = sizeof local, l2 = sizeof pair;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &l1) != 0) continue;
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&pair), &l2) != 0) continue;
    if (Port(local) == req.local_port && Port(pair) == req.remote_port) {
      trouve = static_cast<int>(fd);
      break;
    }
  }
  ::closedir(dossier);
  return trouve;
}

void ReinitialiserConnexion(const httplib::Request& req) {
  const int fd = SocketDeLaRequete(req);
  if (fd < 0) return;
  const linger l{1, 0};  // close = RST
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  // Replacing the descriptor closes the connection while the number stays
  // valid for the server, which then fails to write on an unconnected socket.
  const int remplacant = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The linger option set above takes effect when dup2 closes the old socket under this number. If
  // no replacement could be created, shutdown ends the connection and leaves the descriptor open
  // for the server.
  if (remplacant >= 0) {
    ::dup2(remplacant, fd);
    ::close(remplacant);
  } else {
    ::shutdown(fd, SHUT_RDWR);
  }
}

bool PanneAvant(const json& panne, const httplib::Request& req, httplib::Response& res, Arret& arret) {
  const std::string type = Texte(panne, "type", "");
  if (type == "retard") {
    // The result of the wait is inverted: true from Attendre lets the handler run, false skips it.
    return !arret.Attendre(std::chrono::milliseconds(Nombre(panne, "ms", 2000, 600000)));
  }
  if (type == "blocage") {
    arret.Attendre(std::chrono::milliseconds(Nombre(panne, "ms", 30000, 600000)));
    // Shutdown ends the traffic but keeps the descriptor number in use, so the server can still
    // close it itself.
    const int fd = SocketDeLaRequete(req);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    return true;
  }
  if (type == "statut") {
    // Nombre limits the top to 599 and max the bottom to 100: 42 becomes 100, 700 becomes 599.
    res.status = static_cast<int>(std::max(100LL, Nombre(panne, "statut", 500, 599)));
    res.set_content(Texte(panne, "corps", "Erreur du serveur de la station\n"), "text/plain");
    return true;
  }
  if (type == "dechets") {
    // The generator is seeded from the scenario or a fixed default, so the same settings give the
    // same bytes on each request.
    std::mt19937 alea(static_cast<unsigned>(Nombre(panne, "graine", 1252, 1LL << 31)));
    std::string octets(static_cast<size_t>(Nombre(panne, "octets", 2048, 64LL << 20)), '\0');
    for (auto& o : octets) o = static_cast<char>(alea());
    res.set_content(octets, "text/plain");
    return true;
  }
  if (type == "enorme") {
    const auto taille = static_cast<size_t>(Nombre(panne, "octets", 8LL << 20, 4LL << 30));
    // The text repeated: "motif" when given (not empty), else lines msg:AAA...
    std::string ligne = Texte(panne, "motif", "");
    if (ligne.empty()) ligne = "msg:" + std::string(58, 'A') + "\r\n";
    // The answer is made in blocks of at most 64 KiB as it is sent, so gigabytes never sit in
    // memory. The text and size are copied into the callback, but arret is held by reference and
    // must outlive the sending.
    res.set_content_provider(taille, "text/plain",
                             [taille, ligne, &arret](size_t offset, size_t, httplib::DataSink& sink) {
                               if (arret.Demande()) return false;
                               const size_t n = std::min<size_t>(taille - offset, 64 * 1024);
                               std::string bloc;
                               bloc.reserve(n + ligne.size());
                               // Starts where the previous block left off in the repeated text,
                               // then appends whole copies. With "abcde", the block at offset
                               // 65536 begins at 65536 % 5 = 1, the "b". The excess is cut off
                               // below.
                               for (size_t p = offset % ligne.size(); bloc.size() < n; p = 0)
                                 bloc.append(ligne, p, std::string::npos);
                               bloc.resize(n);
                               return sink.write(bloc.data(), bloc.size());
                             });
    return true;
  }
  if (type == "reset") {
    ReinitialiserConnexion(req);
    return true;
  }
  return false;
}

void PanneApres(const json& panne, httplib::Response& res) {
  if (Texte(panne, "type", "") != "tronque") return;
  if (res.content_provider_ && res.content_length_ > 0) {
    // A reply read from its source as it goes (a podcast): cut in the same
    // way, counted from the first byte it sends (a range starts further on).
    const auto envoyes = static_cast<size_t>(Nombre(panne, "octets", static_cast<long long>(res.content_length_ / 2),
                                                    static_cast<long long>(res.content_length_ - 1)));
    // Shared because the callback may be copied, and the copies must agree on the first offset
    // seen.
    auto debut = std::make_shared<std::optional<size_t>>();
    res.content_provider_ = [source = std::move(res.content_provider_), envoyes, debut](size_t offset, size_t longueur,
                                                                                        httplib::DataSink& sink) {
      if (!*debut) *debut = offset;
      // For a range starting at 1000 with 500 bytes allowed, the call at 1000 may send 500 and the
      // one at 1500 stops. The announced length is left as it was, so the listener sees a short
      // body.
      const size_t faits = offset - **debut;
      if (faits >= envoyes) return false;  // the server closes the connection here
      return source(offset, std::min(longueur, envoyes - faits), sink);
    };
    return;
  }
  // An empty body has no byte to withhold, and size() - 1 below would wrap around.
  if (res.body.empty()) return;
  auto corps = std::make_shared<std::string>(std::move(res.body));
  res.body.clear();
  // At least one byte is held back: for a body of 1000, the default is 500, and a request for 5000
  // gives 999.
  const auto envoyes = static_cast<size_t>(
      Nombre(panne, "octets", static_cast<long long>(corps->size() / 2), static_cast<long long>(corps->size() - 1)));
  const std::string type = res.get_header_value("Content-Type");
  // Response headers may hold several entries of one name, so the old type is removed before
  // set_content_provider adds it again.
  res.headers.erase("Content-Type");
  res.set_content_provider(corps->size(), type.empty() ? "text/plain" : type,
                           [corps, envoyes](size_t offset, size_t, httplib::DataSink& sink) {
                             // The first call, at offset 0, sends the whole allowed part; nothing
                             // is sent when that part is empty.
                             if (offset < envoyes) sink.write(corps->data() + offset, envoyes - offset);
                             return false;  // the server closes the connection here
                           });
}

}  // namespace station
