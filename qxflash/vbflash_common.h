// The flow that the three board-family flash modules share: information
// commands, flash options, the per-adapter command runner with retries,
// erase, read-back, write check, log writes, listings and comparisons.
// A module supplies its options, its board family check, its update writer
// and the points where it differs, through vbflash_module_t; one module
// runs per process, so the option record and job record are this run's.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <vector>

#include "qxflash/vbios_image.h"

inline constexpr int kSupportMaxZmu = 8;

// Primary commands.
enum vbflash_cmd_t {
  CMD_NONE = 0, CMD_SAVE = 1, CMD_UPDATE = 2, CMD_ERASE = 3, CMD_LOG_DATA = 4,
  CMD_SAVE_LOG = 5, CMD_ERASE_LOG = 6, CMD_UMC = 7
};

// The module's option record: the shared fields, then the fields of the
// Orvik (opn, xhmi, updateOpn) and Pellam/Quenlo (UMC, Subsystem ID,
// overwrite) modules.
struct vbflash_conf_t {
  char file_name[100];
  char out_file_name[100];
  int32_t adapter_index;
  int32_t read_mode;
  int32_t spi_clk_div;
  int32_t cmd;
  int32_t opn;
  int32_t passwd_ok;
  int32_t vbios_type;
  uint8_t force;
  int32_t size_kb;
  uint8_t all_adapters;
  uint8_t reset_after;
  uint8_t reboot_after;
  uint8_t burn_report;
  uint8_t opn_set;
  uint8_t xhmi_on;
  uint16_t xhmi_code;
  uint8_t update_opn;
  int32_t rate;
  uint8_t board_type;
  uint8_t ecc;
  uint16_t subsys_id;
  uint8_t subsys_id_set;
  uint8_t overwrite;
  int32_t board_state;
  int32_t ecc_state;
  int32_t rate_state;
};

// The flash-region job.
struct ist_t {
  int32_t kind;
  int32_t addr;
  int32_t val;
  char profile[256];
  char data[65537];
  int32_t data_len;
  int32_t line_count;
};

// Option codes of the flash option tables (getopt values).
enum vbflash_opt_t {
  OPT_SAVE = 0x100, OPT_SAVE_LOG, OPT_UPDATE, OPT_UPDATE_LOG_FILE, OPT_UPDATE_LOG_DATA,
  OPT_UPDATE_HBM, OPT_PROFILE, OPT_ERASE, OPT_ERASE_LOG, OPT_ERASE_HEADER, OPT_ERASE_FLASH,
  OPT_READ_TYPE, OPT_VBIOS_TYPE, OPT_SPI_CLK, OPT_XHMI, OPT_IN, OPT_OF, OPT_OPN, OPT_SUBSYS_ID,
  OPT_FORCE, OPT_OVERWRITE, OPT_UPDATE_OPN, OPT_BOARD, OPT_ECC, OPT_RATE, OPT_UMC, OPT_RESET,
  OPT_REBOOT, OPT_INDEX, OPT_PASSWD
};

struct help_entry_t {
  const char *head;
  std::vector<const char *> lines;
};

struct vbflash_module_t {
  const char *name;
  vbios_family_t family;
  const struct option *flash_options;  // ends with a zero row
  // Module-specific flash options: 0 handled, -1 failure, 1 not the
  // module's option.
  int (*parse_own)(int code, const char *value, int argc, char **argv);
  // Board family check of a firmware update: 0 pass.
  int (*family_check)(int adapter);
  // The OPN handed to the update writer.
  uint16_t (*prepare_opn)(int adapter);
  int (*write_file_to_flash)(uint16_t opn);
  // A module command beside the shared ones (Pellam's --umc); null if none.
  int (*own_command)(int adapter, const char *bus_id);
  void (*file_listing)(const char *path);
  void (*compare_two_files)(const char *a, const char *b);
  void (*compare_rom_with_files)(const char *path);
  uint32_t listing_read_bytes;  // firmware bytes read for a flash listing
  bool ssinfo_checks_ready;     // the security listing skips unready adapters
  bool dump_written_on_mismatch;  // a failed write check also keeps the source
  std::vector<help_entry_t> main_primary, main_options, more_primary, more_options;
};

extern vbflash_conf_t vconf;
extern ist_t ist;
extern const vbflash_module_t *vmodule;
extern uint8_t rbuf[kFlashBytes];

struct aflash_t {
  char flash_name[16];
  uint32_t flash_size;
  vbase_t rows;
};
extern aflash_t aflash[kSupportMaxZmu];

// The module's action entry: the whole command line.
int vbflash_action(const vbflash_module_t &module, int argc, char **argv,
                   int (*opn_to_file)() = nullptr);
void vbflash_help(const vbflash_module_t &module, bool more);

int parse_info_argument(int argc, char **argv);
int parse_flash_argument(int argc, char **argv);
int do_vbflash(int adapter);
int flash_chip_erase(int granule);
int read_flash_to_file(const char *path, int read_mode);
int write_check(const uint8_t *buffer, uint32_t length);
int get_flash_vbios_info(int adapter);
void show_listinfo();
void show_all_rominfo();
void show_all_opninfo();
void show_all_ssinfo();
void print_common();
void compare_vbios_and_zmurom(const char *path);
int compare_vbios_file_with_rom(int adapter, const char *path);
void vtlb_compare_rom_with_files(const char *path);
void vtlb_file_listing(const char *path);
void vtlb_compare_two_files(const char *a, const char *b);

// Reads a whole file (at most 64 MiB); false after "ERROR: open %s failed"
// or "ERROR: read %s failed".  The comparisons name the file in their
// messages ("ERROR: open file %s failed"), which `say_file` selects.
bool read_whole_file(const char *path, std::vector<uint8_t> &bytes, bool say_file = false);
// The kFirmwareBytes of a comparison at `offset` of a file read whole; a
// file that ends before them fails as a short read would, after
// "ERROR: read file %s failed".
bool read_compare_segment(const std::vector<uint8_t> &file, size_t offset, const char *path,
                          std::vector<uint8_t> &segment);
// The image an update writes, from the whole file: S bytes of a file no
// longer than the region, else the region's length L of the image the
// chip's security state (or --SetVbiosType) selects; the SIGN image of an
// encrypted file is decrypted, which `allow_encrypted` permits.  `image`
// holds kFlashBytes.  0, or -1 after the message; nothing is written to the
// flash by this step.
int read_update_image(const std::vector<uint8_t> &file, uint32_t L, bool allow_encrypted,
                      uint8_t *image, uint32_t *bytes);
// Writes an update's image: erases the job's region, programs its first
// `L` bytes, reports the bytes programmed and checks the result.
int program_region(const uint8_t *image, uint32_t L, uint32_t bytes);
// Writes the whole 1 MiB image buffer to --of's file.
bool write_out_file(const uint8_t *image);
// The OPN-to-file job: --in's file patched to --opn's OPN by `patch` (or
// by --profile) and written to --of's file; the signature is recomputed
// after a correct --passwd.  0 or more on success.
int opn_to_file(int (*patch)(uint8_t *image, size_t size, uint16_t opn));
// True when `s` is a non-empty run of decimal digits.
bool all_digits(const char *s);
// The firmware kind a chip in this security state expects.
env_t chip_kind(ss_t state);
