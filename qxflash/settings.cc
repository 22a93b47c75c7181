// Settings, password checks and the firmware key.
#include "qxflash/settings.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/paths/paths.h"

namespace {

// A settings or key file is trusted when only its owner, the administrator,
// can read or change it.  A simulated machine belongs to whoever runs it.
bool Trusted(int fd, const char *what) {
  struct stat st;
  const uid_t admin = platform::Simulated() ? geteuid() : 0;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != admin ||
      (st.st_mode & 0077) != 0) {
    printf("ERROR: %s must be a regular file owned by root with mode 0600\n", what);
    return false;
  }
  return true;
}

bool ReadTrusted(const std::string &path, const char *what, std::string &text) {
  const int fd = open(platform::Resolve(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = Trusted(fd, what);
  char buf[4096];
  ssize_t n;
  while (ok && (n = read(fd, buf, sizeof buf)) > 0)
    text.append(buf, static_cast<size_t>(n));
  OPENSSL_cleanse(buf, sizeof buf);
  close(fd);
  return ok;
}

std::map<std::string, std::string> Settings() {
  std::map<std::string, std::string> out;
  std::string text;
  if (!ReadTrusted(kSettingsPath, kSettingsPath, text))
    return out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos)
      continue;
    auto trim = [](std::string s) {
      const size_t a = s.find_first_not_of(" \t\r");
      const size_t b = s.find_last_not_of(" \t\r");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return out;
}

bool FromHex(const std::string &hex, std::vector<unsigned char> &out) {
  if (hex.size() % 2 != 0)
    return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    if (sscanf(hex.c_str() + i, "%2x", &v) != 1)
      return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

}  // namespace

void wipe_secret(std::string &s) {
  if (!s.empty())
    OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

bool password_matches(const std::string &stored, const std::string &entry) {
  // pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>
  std::vector<std::string> parts;
  size_t pos = 0;
  for (size_t d; (d = stored.find('$', pos)) != std::string::npos; pos = d + 1)
    parts.push_back(stored.substr(pos, d - pos));
  parts.push_back(stored.substr(pos));
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
    return false;
  const int iterations = atoi(parts[1].c_str());
  std::vector<unsigned char> salt, digest;
  if (iterations < 1 || !FromHex(parts[2], salt) || !FromHex(parts[3], digest) || digest.empty())
    return false;
  std::vector<unsigned char> got(digest.size());
  if (PKCS5_PBKDF2_HMAC(entry.data(), static_cast<int>(entry.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(got.size()), got.data()) != 1)
    return false;
  return CRYPTO_memcmp(got.data(), digest.data(), got.size()) == 0;
}

bool check_password(const char *name, const char *prompt) {
  printf("%s", prompt);
  fflush(stdout);
  termios saved{};
  const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (!tty) {
    perror("Cannot get the attribution of the terminal");
  } else {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string entry;
  char c;
  while (entry.size() < 255 && read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r')
    entry.push_back(c);
  if (tty)
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  printf("\n");
  const auto settings = Settings();
  const auto it = settings.find(name);
  const bool ok = it != settings.end() && password_matches(it->second, entry);
  wipe_secret(entry);
  return ok;
}

bool load_firmware_key(std::string &pem) {
  const auto settings = Settings();
  const auto it = settings.find("firmware_key");
  if (it == settings.end() || it->second.empty() || it->second[0] != '/') {
    printf("ERROR: no firmware decryption key is configured in %s\n", kSettingsPath);
    return false;
  }
  struct stat st;
  if (stat(platform::Resolve(it->second).c_str(), &st) != 0) {
    printf("ERROR: cannot read the firmware decryption key %s\n", it->second.c_str());
    return false;
  }
  if (!ReadTrusted(it->second, it->second.c_str(), pem) || pem.empty()) {
    wipe_secret(pem);
    return false;
  }
  return true;
}
