// The flash tool's simulated machines and firmware images.
#include "tests/qxflash/support/flash_machine.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/abi/zmu_ids.h"

namespace flashtest {

namespace {

std::string Hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%X", v);
  return b;
}

BoardSpec Board(uint16_t device, uint32_t opn_reg, uint32_t opn_value, const std::string &extra) {
  BoardSpec s{ZMU_VENDOR_ID, device, "", {}};
  s.conf = "smn " + Hex(opn_reg) + " " + Hex(opn_value) + "\n" +
           "smn 0x3B10024 1\n"      // the power-management firmware runs
           "smu-version 0x30500\n"  // and needs the release message
           + std::string(kSecure) + extra;
  return s;
}

void WriteBytes(const std::string &path, const Bytes &bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutText(Bytes &b, size_t off, const std::string &text) { memcpy(b.data() + off, text.data(), text.size()); }

}  // namespace

BoardSpec OrvikBoard(uint16_t opn, const std::string &extra) {
  return Board(0x51B7, 0x5D6D0, static_cast<uint32_t>(opn) << 16, extra);
}
BoardSpec Qz40Board(uint16_t opn, const std::string &extra) {
  return Board(0x61B7, 0x5D5C4, static_cast<uint32_t>(opn) << 16, extra);
}
BoardSpec Qz40AiBoard(uint16_t opn, const std::string &extra) {
  return Board(0x6211, 0x5D5C4, static_cast<uint32_t>(opn) << 16, extra);
}
BoardSpec VqlBoard(uint16_t opn, const std::string &extra) {
  return Board(0x6320, 0x5D5C4, static_cast<uint32_t>(opn) << 16, extra);
}

Machine::Machine() {
  std::filesystem::create_directories(dir_ / "sys/bus/pci/devices");
  std::filesystem::create_directories(dir_ / "run");
}

std::string Machine::Bus(int n) const {
  char b[32];
  snprintf(b, sizeof b, "0000:%02x:00.0", 0x10 + n);
  return b;
}

std::string Machine::BoardDir(int n) const { return dir_ / ("sim/gpu/" + Bus(n)); }

int Machine::AddBoard(const BoardSpec &spec) {
  const int n = boards_++;
  const std::string fn = dir_ / ("sys/bus/pci/devices/" + Bus(n));
  Bytes config(256, 0);
  config[0] = static_cast<uint8_t>(spec.vendor), config[1] = static_cast<uint8_t>(spec.vendor >> 8);
  config[2] = static_cast<uint8_t>(spec.device), config[3] = static_cast<uint8_t>(spec.device >> 8);
  config[0x0B] = 0x03;  // display controller
  config[0x4E] = static_cast<uint8_t>(spec.device), config[0x4F] = static_cast<uint8_t>(spec.device >> 8);
  WriteBytes(fn + "/config", config);
  // BAR 0 (memory) is a plain file; BAR 5 is the simulated register BAR.
  testsupport::WriteFileText(fn + "/resource",
                             "0x00000000e0000000 0x00000000e00fffff 0x000000000014220c\n"
                             "0x0 0x0 0x0\n0x0 0x0 0x0\n0x0 0x0 0x0\n0x0 0x0 0x0\n"
                             "0x00000000fc000000 0x00000000fc07ffff 0x0000000000040200\n");
  WriteBytes(fn + "/resource0", Bytes(0x100000, 0));
  std::filesystem::create_directories(BoardDir(n));
  testsupport::WriteFileText(BoardDir(n) + "/board.conf", spec.conf);
  Bytes flash = spec.flash;
  flash.resize(0x100000, 0xFF);
  WriteBytes(BoardDir(n) + "/flash.bin", flash);
  return n;
}

Bytes Machine::Flash(int n) const { return ReadFile("sim/gpu/" + Bus(n) + "/flash.bin"); }

void Machine::SetFlash(int n, const Bytes &bytes) const {
  Bytes flash = bytes;
  flash.resize(0x100000, 0xFF);
  WriteBytes(BoardDir(n) + "/flash.bin", flash);
}

std::string Machine::StatsText(int n) const { return testsupport::FileText(BoardDir(n) + "/stats"); }

std::map<std::string, uint64_t> Machine::LastStats(int n) const {
  std::istringstream lines(StatsText(n));
  std::string line, last;
  while (std::getline(lines, line))
    if (line.rfind("run ", 0) == 0)
      last = line;
  std::map<std::string, uint64_t> out;
  std::istringstream words(last);
  for (std::string w; words >> w;)
    if (auto eq = w.find('='); eq != std::string::npos)
      out[w.substr(0, eq)] = std::stoull(w.substr(eq + 1));
  return out;
}

void Machine::WriteSettings(const std::string &pwd, const std::string &urgency_pwd,
                            const std::string &key_pem) const {
  std::string text;
  if (!pwd.empty())
    text += "pwd = " + PasswordHash(pwd) + "\n";
  if (!urgency_pwd.empty())
    text += "urgency_pwd = " + PasswordHash(urgency_pwd) + "\n";
  if (!key_pem.empty()) {
    text += "firmware_key = /etc/qxflash/firmware.pem\n";
    const std::string key = dir_ / "etc/qxflash/firmware.pem";
    std::filesystem::create_directories(dir_ / "etc/qxflash");
    testsupport::WriteFileText(key, key_pem);
    chmod(key.c_str(), 0600);
  }
  const std::string conf = dir_ / "etc/qxflash/qxflash.conf";
  std::filesystem::create_directories(dir_ / "etc/qxflash");
  testsupport::WriteFileText(conf, text);
  chmod(conf.c_str(), 0600);
}

void Machine::WriteFile(const std::string &name, const Bytes &bytes) const { WriteBytes(dir_ / name, bytes); }

Bytes Machine::ReadFile(const std::string &name) const {
  const std::string text = testsupport::FileText(dir_ / name);
  return Bytes(text.begin(), text.end());
}

testsupport::ToolRun Machine::Run(const std::vector<std::string> &args, const std::string &input) const {
  std::vector<std::string> argv = {QXT_QXFLASH};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::RunTool(argv, root(), {"QXSIM_ROOT=" + root(), "TMPDIR=" + root()}, input);
}

std::string PasswordHash(const std::string &password) {
  unsigned char salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char digest[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, sizeof salt, 1000,
                    EVP_sha256(), sizeof digest, digest);
  auto hex = [](const unsigned char *p, size_t n) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
      snprintf(b, sizeof b, "%02x", p[i]);
      s += b;
    }
    return s;
  };
  return "pbkdf2-sha256$1000$" + hex(salt, sizeof salt) + "$" + hex(digest, sizeof digest);
}

Bytes DoubleFile(const Bytes &front, const Bytes &rear) {
  Bytes out = front;
  out.resize(0x100000, 0);
  out.insert(out.end(), rear.begin(), rear.end());
  out.resize(0x200000, 0);
  return out;
}

uint32_t U32(const Bytes &b, size_t off) {
  uint32_t v = 0;
  memcpy(&v, b.data() + off, 4);
  return v;
}

void PutU32(Bytes &b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }

namespace {

// ROM header, PSP data directory with the UMC firmware entry, and a body
// that differs from byte to byte.
void CommonLayout(Bytes &b, uint8_t board_kind) {
  for (size_t i = 0x5000; i < b.size(); ++i)
    b[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  PutU32(b, 0x48, 0x300);  // the ROM header, clear of the Orvik fields
  PutU32(b, 0x300 + 36, kPspAt);
  PutU32(b, kPspAt, 0x50535024);
  PutU32(b, kPspAt + 4, 0x1234);
  PutU32(b, kPspAt + 8, 1);
  PutU32(b, kPspAt + 16, 0x50);
  PutU32(b, kPspAt + 20, 0x800);
  PutU32(b, kPspAt + 24, kUmcFwAt);
  b[kUmcFwAt + 1060] = board_kind;
}

}  // namespace

Bytes OrvikImage(uint16_t opn, const std::string &pn, const std::string &version) {
  Bytes b(0xC0000, 0);
  CommonLayout(b, 18);
  PutText(b, 0x50, "2025/01/02");
  PutU32(b, 0x64, opn);
  PutText(b, 0x164, pn);
  PutText(b, 0x18F, "Zmu Orvik test board");
  PutText(b, 0x224, version);
  PutText(b, 0x239, "cfg_orvik");
  PutU32(b, 0xBC, 0x51B7u << 5);
  return b;
}

Bytes VtlbImage(uint16_t opn, bool umc, uint8_t board_kind, const std::string &pn) {
  Bytes b(0xC0000, 0);
  CommonLayout(b, board_kind);
  PutU32(b, 0x08, kVtlbAt);
  PutU32(b, kVtlbAt, 0x424C5456);
  PutU32(b, kVtlbAt + 4, 0xABCD);
  PutU32(b, kVtlbAt + 8, umc ? 3 : 2);
  PutU32(b, kVtlbAt + 12, 0x0102);
  const uint32_t blocks[3][3] = {{1, 128, kInfoAt}, {2, 32, kOpnAt}, {3, 16, kUmcAt}};
  for (int i = 0; i < (umc ? 3 : 2); ++i) {
    PutU32(b, kVtlbAt + 16 + 16 * i, blocks[i][0]);
    PutU32(b, kVtlbAt + 20 + 16 * i, blocks[i][1]);
    PutU32(b, kVtlbAt + 24 + 16 * i, blocks[i][2]);
  }
  PutText(b, kInfoAt, "2025/03/04");
  PutText(b, kInfoAt + 16, "Zmu Pellam test board");
  PutText(b, kInfoAt + 80, pn);
  PutText(b, kInfoAt + 96, "020.002.0003.0004");
  PutText(b, kInfoAt + 116, "cfg_vtlb");
  b[kOpnAt] = static_cast<uint8_t>(opn), b[kOpnAt + 1] = static_cast<uint8_t>(opn >> 8);
  if (umc) {
    b[kUmcAt] = 0x02;      // board type code
    b[kUmcAt + 1] = 0;     // ECC on
    b[kUmcAt + 2] = 140;   // 14 Gbps
  }
  PutU32(b, 0xBC, 0x6000u << 5);
  return b;
}

Bytes Signature(const Bytes &image) {
  unsigned char md[16];
  unsigned int len = 0;
  EVP_Digest(image.data(), 1024, md, &len, EVP_md5(), nullptr);
  Bytes out(16);
  for (int i = 0; i < 16; ++i)
    out[i] = md[15 - i];
  return out;
}

RsaKey MakeRsaKey() {
  EVP_PKEY *key = EVP_RSA_gen(1024);
  if (key == nullptr)
    throw std::runtime_error("RSA key generation failed");
  auto pem = [&](bool priv) {
    BIO *bio = BIO_new(BIO_s_mem());
    if (priv)
      PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
      PEM_write_bio_PUBKEY(bio, key);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string s(data, static_cast<size_t>(n));
    BIO_free(bio);
    return s;
  };
  RsaKey k{pem(true), pem(false)};
  EVP_PKEY_free(key);
  return k;
}

Bytes EncryptedFile(const Bytes &sign_enc, const Bytes &sign, uint32_t plain, uint32_t lines,
                    const RsaKey &key, uint32_t chunk) {
  Bytes out(12, 0);
  PutU32(out, 0, 0xA5A5A5A5);
  PutU32(out, 4, plain);
  PutU32(out, 8, lines);
  Bytes first = sign_enc;
  first.resize(0x100000, 0);
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), sign.begin(), sign.begin() + plain);
  BIO *bio = BIO_new_mem_buf(key.public_pem.data(), static_cast<int>(key.public_pem.size()));
  EVP_PKEY *pub = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  size_t pos = plain;
  for (uint32_t n = 0; n < lines; ++n, pos += chunk) {
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(pub, nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    unsigned char cipher[256];
    size_t clen = sizeof cipher;
    EVP_PKEY_encrypt(ctx, cipher, &clen, sign.data() + pos, chunk);
    EVP_PKEY_CTX_free(ctx);
    unsigned char text[400];
    const int tlen = EVP_EncodeBlock(text, cipher, static_cast<int>(clen));
    out.insert(out.end(), text, text + tlen);
    out.push_back('\n');
  }
  EVP_PKEY_free(pub);
  out.insert(out.end(), sign.begin() + static_cast<long>(pos), sign.end());
  return out;
}

}  // namespace flashtest
