#include "ResolveurMuet.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>

namespace {
std::atomic<int> g_enCours{0};
}

int amp::test::ResolutionsMuettesEnCours() { return g_enCours.load(); }

extern "C" int getaddrinfo(const char* noeud, const char* service, const struct addrinfo* indices,
                           struct addrinfo** resultat) {
  if (noeud && std::strcmp(noeud, amp::test::kHoteMuet) == 0) {
    ++g_enCours;
    std::this_thread::sleep_for(std::chrono::milliseconds(amp::test::kDureeMs));
    --g_enCours;
    return EAI_AGAIN;
  }
  using Fonction = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static const auto reelle = reinterpret_cast<Fonction>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return reelle ? reelle(noeud, service, indices, resultat) : EAI_FAIL;
}
