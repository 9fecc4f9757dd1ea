#pragma once
#include <string>

// Empty when the program's own Xvfb runs; otherwise why it does not.
std::string RaisonSansXvfb();
