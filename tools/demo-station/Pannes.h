#pragma once
#include "Arret.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

// Fault modes, set per path by the scenario's "pannes" (see README.md):
// "retard" (answer after "ms"), "blocage" (hold the connection "ms" without an
// answer, then close it), "statut" (HTTP status "statut" with body "corps"),
// "tronque" (announce the whole body, send "octets" of it or half, then
// close), "dechets" ("octets" random bytes instead of the answer), "enorme"
// (an answer of "octets" bytes), "reset" (the connection is reset, TCP RST,
// before any byte of the answer).
namespace station {

// Applied before the path's own handler. True when the fault produced the
// whole outcome and the handler must not run.
bool PanneAvant(const nlohmann::json& panne, const httplib::Request& requete, httplib::Response& reponse, Arret& arret);

// Applied after the handler, to its answer ("tronque").
void PanneApres(const nlohmann::json& panne, httplib::Response& reponse);

// The socket of the connection that carries this request, -1 when not found.
int SocketDeLaRequete(const httplib::Request& requete);

// Resets the connection (RST) at once. The server's later writes to it fail
// harmlessly and it closes its (replaced) descriptor as usual.
void ReinitialiserConnexion(const httplib::Request& requete);

}  // namespace station
