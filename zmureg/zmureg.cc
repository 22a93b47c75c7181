// zmureg: reads and writes single 32-bit registers of one accelerator
// function, lists the functions and dumps register ranges; through the
// kernel driver's register files when the driver drives the device, else
// through the register BAR.
#include <getopt.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "zmureg/reg_device.h"

namespace {

constexpr int kBadArgs = 1;
constexpr int kNoDevice = -19;
constexpr int kMissingValue = -22;

void usage(const char *prog) {
  printf("%s use to access registers of zmu. will try driver way firstly,\n  if no driver(or non-probed) "
         "through pci bar.\n",
         prog);
  printf("%s [-s dev] [-i N] [option] [CMD args]\n", prog);
  for (const char *line :
       {"[option]:", "\t-l            list all zmu", "\t-e            enable device once",
        "\t-s bdf        select dev by bdf. access zmu from bar",
        "\t-i index      select dev by index. access zmu from driver", "\t-r reg        read register.",
        "\t-w reg val    write regiester with value.", "[CMD]:",
        "\tdump: dump num regs from start to end with offset.\n\t\t -h to get more help info"})
    printf("%s\n", line);
}

void dump_usage(const char *name) {
  printf("%s [option]\n", name);
  for (const char *line : {"\t-s start, where from", "\t-e end, end to", "\t-o offset, region offset",
                           "\t-n num, read numbers from base or region start", "\t-h show this help",
                           "    usage:"})
    printf("%s\n", line);
  printf("\tmode0: %s -s 0 -n 20, read 20 regs from base address 0. one of -n -e should input\n", name);
  printf("\tmode1: %s -s 0 -e 200 -o 10 -n 4\n", name);
  for (const char *line : {"\t       which is: |rrrr------rrrr------...|",
                           "\t                 s   n      o  n      o  e", "\t       r:for read, -:for skip"})
    printf("%s\n", line);
}

// A C integer text (decimal, 0x hexadecimal, 0 octal) as a 32-bit value.
// A text without digits, with a sign or anything after the digits, or a
// value beyond 32 bits ends the program: a register address or value cut to
// 32 bits would touch another register or store another value.
uint32_t Number(const char *text) {
  char *end = nullptr;
  errno = 0;
  const unsigned long long v = strtoull(text, &end, 0);
  const char *first = text;
  while (isspace(static_cast<unsigned char>(*first)))
    ++first;
  if (end == text || *end != '\0' || *first == '-' || *first == '+') {
    fprintf(stderr, "convert [%s] to long fail\n", text);
    exit(kBadArgs);
  }
  if (errno == ERANGE || v > UINT32_MAX) {
    fprintf(stderr, "[%s] is out of range: registers and values are 32-bit (0 to 0xffffffff)\n", text);
    exit(kBadArgs);
  }
  return static_cast<uint32_t>(v);
}

int dump(reg_device *dev, int argc, char **argv) {
  uint32_t start = 0, end = 0, num = 0, offset = 1;
  bool have_end = false, have_num = false;
  optind = 0;
  opterr = 0;
  for (int c; (c = getopt(argc, argv, "s:e:o:n:h")) != -1;) {
    switch (c) {
      case 's':
        start = Number(optarg);
        break;
      case 'e':
        end = Number(optarg);
        have_end = true;
        break;
      case 'o':
        offset = Number(optarg);
        break;
      case 'n':
        num = Number(optarg);
        have_num = true;
        break;
      case 'h':
        dump_usage(argv[0]);
        return kBadArgs;
      default:
        break;
    }
  }
  if (!have_end && !have_num) {
    dump_usage(argv[0]);
    return kBadArgs;
  }
  if (!have_num)
    num = (end - start) / 4 + 1;
  if (!have_end)
    end = start + (num - 1) * 4;
  const uint64_t step = 4ULL * std::max(offset, num);
  for (uint64_t base = start; base <= end && step > 0; base += step) {
    uint32_t i = 0;
    for (uint64_t reg = base; i < num && reg <= end; ++i, reg += 4) {
      if (i % 8 == 0)
        printf("0x%08x: ", static_cast<uint32_t>(reg));
      printf("0x%08x ", reg_read(dev, static_cast<uint32_t>(reg)));
      if (i % 8 == 7)
        printf("\n");
    }
    printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  setenv("POSIXLY_CORRECT", "1", 1);
  bool list = false, enable = false, do_read = false, do_write = false, by_bdf = false, by_index = false;
  std::string bdf;
  uint32_t index = 0, reg = 0, value = 0;
  for (int c; (c = getopt(argc, argv, "hs:r:w:i:lfe")) != -1;) {
    switch (c) {
      case 'l':
        list = true;
        break;
      case 'e':
        enable = true;
        break;
      case 's': {
        unsigned d = 0, b = 0, s = 0, f = 0;
        char tail = 0;
        if (sscanf(optarg, "%x:%x:%x.%x%c", &d, &b, &s, &f, &tail) == 4) {
        } else if (sscanf(optarg, "%x:%x.%x%c", &b, &s, &f, &tail) == 3) {
          d = 0;
        } else {
          printf("BDF ERR. e.g. 12:23:45.0\n");
          return kBadArgs;
        }
        char text[32];
        snprintf(text, sizeof text, "%04x:%02x:%02x.%x", d, b, s, f);
        bdf = text;
        by_bdf = true;
        break;
      }
      case 'i':
        index = Number(optarg);
        by_index = true;
        break;
      case 'r':
        reg = Number(optarg);
        do_read = true;
        break;
      case 'w':
        reg = Number(optarg);
        if (optind >= argc) {
          fprintf(stderr, "more args needed\n");
          return kMissingValue;
        }
        value = Number(argv[optind++]);
        do_write = true;
        break;
      case 'f':
        break;
      default:
        usage(argv[0]);
        return kBadArgs;
    }
  }
  const bool has_cmd = optind < argc;
  if (has_cmd && strcmp(argv[optind], "dump") != 0) {
    usage(argv[0]);
    return kBadArgs;
  }
  if (pci_init() != 0) {
    fprintf(stderr, "pci system init fial\n");
    return -1;
  }
  if (list) {
    list_devices();
    pci_cleanup();
    return 0;
  }
  reg_device *dev = nullptr;
  if (by_index) {
    uint32_t d = 0, b = 0, s = 0, f = 0;
    if (find_device_by_index(static_cast<int>(index), &d, &b, &s, &f) != 0) {
      fprintf(stderr, "No device found\n");
      pci_cleanup();
      return kNoDevice;
    }
    char text[32];
    snprintf(text, sizeof text, "%04x:%02x:%02x.%x", d, b, s, f);
    bdf = text;
    struct stat st;
    const int minor = stat(platform::Resolve("/sys/bus/pci/drivers/qxzmu").c_str(), &st) == 0
                          ? drm_minor_of_bdf(bdf)
                          : -19;
    dev = minor >= 0 ? open_device_by_minor(minor) : open_device_by_bdf(bdf);
  } else if (by_bdf) {
    dev = open_device_by_bdf(bdf);
  }
  if (dev == nullptr) {
    fprintf(stderr, "No valid zmu found, check args or device\n");
    pci_cleanup();
    return kNoDevice;
  }
  if (enable)
    enable_device(dev);
  int status = -1;
  if (do_read) {
    printf("0x%x\n", reg_read(dev, reg));
    status = 0;
  } else if (do_write) {
    reg_write(dev, reg, value);
    status = 0;
  }
  if (has_cmd)
    status = dump(dev, argc - optind, argv + optind);
  close_device(dev);
  pci_cleanup();
  return status;
}
