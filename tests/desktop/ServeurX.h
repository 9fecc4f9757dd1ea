#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Programs the tests start for a real desktop: an Xvfb of their own and a
// notification area. Each child dies with the test process and is stopped
// (TERM, then KILL after 5 s) when its holder goes.
class ProcessusEnfant {
 public:
  ProcessusEnfant() = default;
  ProcessusEnfant(const ProcessusEnfant&) = delete;
  ProcessusEnfant& operator=(const ProcessusEnfant&) = delete;
  ~ProcessusEnfant() { Arreter(); }

  // Starts `programme` (a path) with its arguments, its output discarded.
  // `fdGarde`: a descriptor the child keeps open (-1: none).
  bool Lancer(const std::string& programme, const std::vector<std::string>& arguments, int fdGarde = -1);
  void Arreter();
  bool EnCours() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Starts Xvfb on a free display and points DISPLAY at it, its screen of
// `ecran` ("WIDTHxHEIGHTxDEPTH"). Empty on success, otherwise why it could not.
std::string LancerXvfb(ProcessusEnfant& serveur, const char* ecran = "800x600x24");

// Full path of a program on PATH, empty when it is not installed.
std::string CheminProgramme(const char* nom);
