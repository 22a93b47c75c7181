// Path resolution for the simulated platform.
#include "platform/paths/paths.h"

#include <cstdlib>

namespace platform {

// Maps absolute platform paths under a root that is read from the environment anew on every call.
std::string SimRoot() {
  const char *root = std::getenv(kSimRootEnv);
  if (root == nullptr)
    return {};
  std::string r(root);
  // Resolve appends a path that starts with a slash, so "/tmp/m//" becomes "/tmp/m"; a lone "/" is
  // kept.
  while (r.size() > 1 && r.back() == '/')
    r.pop_back();
  return r;
}

bool Simulated() { return !SimRoot().empty(); }

std::string Resolve(std::string_view path) {
  std::string root = SimRoot();
  if (root.empty() || path.empty() || path.front() != '/')
    return std::string(path);
  if (root == "/")
    return std::string(path);
  return root + std::string(path);
}

std::string ResolveProgram(const std::string &name) {
  if (!Simulated())
    return name;
  return Resolve("/sbin/" + name);
}

}  // namespace platform
