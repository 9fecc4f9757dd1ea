/*
 * Starts and stops child programs for the desktop tests, and brings up an Xvfb that the process
 * then uses as its display. LancerXvfb looks the program up on PATH, has the holder fork it with
 * the write end of a pipe, and reads the display number from the other end before it sets DISPLAY.
 * The holder keeps the child's pid until Arreter has reaped it.
 */
#include "ServeurX.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>

bool ProcessusEnfant::Lancer(const std::string& programme, const std::vector<std::string>& arguments, int fdGarde) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(programme.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Clears close-on-exec in the child's own descriptor table, so the descriptor survives execv
    // while the parent's copy keeps its flag.
    if (fdGarde >= 0) fcntl(fdGarde, F_SETFD, 0);
    const int nul = open("/dev/null", O_RDWR);
    if (nul >= 0) {
      dup2(nul, 0);
      dup2(nul, 1);
      dup2(nul, 2);
    }
    execv(programme.c_str(), argv.data());
    _exit(127);
  }
  // Only the fork is known to have worked here: a failed execv shows later, as exit code 127.
  pid_ = pid;
  return true;
}

void ProcessusEnfant::Arreter() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(50000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string CheminProgramme(const char* nom) {
  return QStandardPaths::findExecutable(QString::fromLatin1(nom)).toStdString();
}

std::string LancerXvfb(ProcessusEnfant& serveur, const char* ecran) {
  const std::string xvfb = CheminProgramme("Xvfb");
  if (xvfb.empty()) return "Xvfb is not installed";
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return "no pipe";
  const bool lance =
      serveur.Lancer(xvfb, {"-displayfd", std::to_string(tube[1]), "-nolisten", "tcp", "-screen", "0", ecran}, tube[1]);
  // With this copy open, a server that dies early would never give the reader an end of file, and
  // the loop would wait its full 30 s.
  close(tube[1]);
  if (!lance) {
    close(tube[0]);
    return "Xvfb could not be started";
  }
  // The server writes its display number once it accepts clients.
  std::string numero;
  const QDeadlineTimer limite(30000);
  while (!limite.hasExpired()) {
    pollfd p{tube[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<qint64>(1, limite.remainingTime()))) <= 0) break;
    char c;
    if (read(tube[0], &c, 1) != 1 || c == '\n') break;
    numero += c;
  }
  close(tube[0]);
  if (numero.empty()) {
    serveur.Arreter();
    return "Xvfb did not start";
  }
  setenv("DISPLAY", (":" + numero).c_str(), 1);
  return {};
}
