/* The system-management library interface that qx-smi calls: statuses,
 * enumerations, records and the calls the tool makes.  On a machine without
 * the vendor library the stand-in of rsmi_sim.cc implements them over a
 * simulated machine; a build option links the vendor library instead. */
#ifndef QX_PLATFORM_RSMI_H_
#define QX_PLATFORM_RSMI_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The values are shared with whichever library is linked, so they must not be renumbered. Zero is
   success. */
typedef enum {
  RSMI_STATUS_SUCCESS = 0x0,
  RSMI_STATUS_INVALID_ARGS = 0x1,
  RSMI_STATUS_NOT_SUPPORTED = 0x2,
  RSMI_STATUS_FILE_ERROR = 0x3,
  RSMI_STATUS_PERMISSION = 0x4,
  RSMI_STATUS_OUT_OF_RESOURCES = 0x5,
  RSMI_STATUS_INTERNAL_EXCEPTION = 0x6,
  RSMI_STATUS_INPUT_OUT_OF_BOUNDS = 0x7,
  RSMI_STATUS_INIT_ERROR = 0x8,
  /* A second name for the same value; a switch that lists both names does not compile. */
  RSMI_INITIALIZATION_ERROR = RSMI_STATUS_INIT_ERROR,
  RSMI_STATUS_NOT_YET_IMPLEMENTED = 0x9,
  RSMI_STATUS_NOT_FOUND = 0xA,
  RSMI_STATUS_INSUFFICIENT_SIZE = 0xB,
  RSMI_STATUS_INTERRUPT = 0xC,
  RSMI_STATUS_UNEXPECTED_SIZE = 0xD,
  RSMI_STATUS_NO_DATA = 0xE,
  RSMI_STATUS_UNEXPECTED_DATA = 0xF,
  RSMI_STATUS_BUSY = 0x10,
  RSMI_STATUS_REFCOUNT_OVERFLOW = 0x11,
  RSMI_STATUS_SETTING_UNAVAILABLE = 0x12,
  RSMI_STATUS_AMDGPU_RESTART_ERR = 0x13,
  /* Too large for a signed 32-bit int, so keep statuses in rsmi_status_t or an unsigned type. */
  RSMI_STATUS_UNKNOWN_ERROR = 0xFFFFFFFF,
} rsmi_status_t;

/* FIRST and LAST are further names for the end values, so a loop from one to the other visits the
   six clocks. LAST must follow if a clock is added. */
typedef enum {
  RSMI_CLK_TYPE_SYS = 0x0,
  RSMI_CLK_TYPE_FIRST = RSMI_CLK_TYPE_SYS,
  RSMI_CLK_TYPE_DF = 0x1,
  RSMI_CLK_TYPE_DCEF = 0x2,
  RSMI_CLK_TYPE_SOC = 0x3,
  RSMI_CLK_TYPE_MEM = 0x4,
  RSMI_CLK_TYPE_PCIE = 0x5,
  RSMI_CLK_TYPE_LAST = RSMI_CLK_TYPE_PCIE,
  /* Lies outside the FIRST to LAST range, so such a loop does not meet it. */
  RSMI_CLK_INVALID = 0xFFFFFFFF,
} rsmi_clk_type_t;

/* The maker's extended sensor numbering: the voltage-regulator sensors come
 * before the HBM sensors. */
typedef enum {
  RSMI_TEMP_TYPE_EDGE = 0,
  RSMI_TEMP_TYPE_JUNCTION = 1,
  RSMI_TEMP_TYPE_MEMORY = 2,
  RSMI_TEMP_TYPE_VR_GFX = 3,
  RSMI_TEMP_TYPE_VR_SOC = 4,
  RSMI_TEMP_TYPE_VR_MEM0 = 5,
  RSMI_TEMP_TYPE_VR_MEM1 = 6,
  /* The HBM sensors are consecutive, so sensor n is 7 + n, as HBM_2 is 9. Code built with a
     different numbering would read a regulator's temperature instead, without an error from the
     compiler. */
  RSMI_TEMP_TYPE_HBM_0 = 7,
  RSMI_TEMP_TYPE_HBM_1 = 8,
  RSMI_TEMP_TYPE_HBM_2 = 9,
  RSMI_TEMP_TYPE_HBM_3 = 10,
  RSMI_TEMP_TYPE_LAST = RSMI_TEMP_TYPE_HBM_3,
} rsmi_temperature_type_t;

/* Not consecutive: the values jump from 2 to 5, so do not loop over them. */
typedef enum {
  RSMI_TEMP_CURRENT = 0x0,
  RSMI_TEMP_MAX = 0x1,
  RSMI_TEMP_MIN = 0x2,
  RSMI_TEMP_CRITICAL = 0x5,
} rsmi_temperature_metric_t;

/* With a single sensor, LAST equals the first value. */
typedef enum {
  RSMI_VOLT_TYPE_VDDGFX = 0,
  RSMI_VOLT_TYPE_LAST = RSMI_VOLT_TYPE_VDDGFX,
} rsmi_voltage_type_t;

typedef enum {
  RSMI_VOLT_CURRENT = 0x0,
  RSMI_VOLT_MAX = 0x1,
  RSMI_VOLT_MIN = 0x2,
} rsmi_voltage_metric_t;

typedef enum {
  RSMI_DEV_PERF_LEVEL_AUTO = 0,
  RSMI_DEV_PERF_LEVEL_LOW = 1,
  RSMI_DEV_PERF_LEVEL_HIGH = 2,
  RSMI_DEV_PERF_LEVEL_MANUAL = 3,
  RSMI_DEV_PERF_LEVEL_STABLE_STD = 4,
  RSMI_DEV_PERF_LEVEL_STABLE_PEAK = 5,
  RSMI_DEV_PERF_LEVEL_STABLE_MIN_MCLK = 6,
  RSMI_DEV_PERF_LEVEL_STABLE_MIN_SCLK = 7,
  RSMI_DEV_PERF_LEVEL_DETERMINISM = 8,
  /* Kept well apart from the levels 0 to 8, so a table indexed by level needs a range check first. */
  RSMI_DEV_PERF_LEVEL_UNKNOWN = 0x100,
} rsmi_dev_perf_level_t;

/* One bit per block, so blocks can be combined in a mask: UMC and GFX together give 0x5. To visit
   the fifteen blocks, shift left from UMC up to MCA instead of adding one. */
typedef enum {
  RSMI_GPU_BLOCK_INVALID = 0x0,
  RSMI_GPU_BLOCK_UMC = 0x1,
  RSMI_GPU_BLOCK_SDMA = 0x2,
  RSMI_GPU_BLOCK_GFX = 0x4,
  RSMI_GPU_BLOCK_MMHUB = 0x8,
  RSMI_GPU_BLOCK_ATHUB = 0x10,
  RSMI_GPU_BLOCK_PCIE_BIF = 0x20,
  RSMI_GPU_BLOCK_HDP = 0x40,
  RSMI_GPU_BLOCK_XGMI_WAFL = 0x80,
  RSMI_GPU_BLOCK_DF = 0x100,
  RSMI_GPU_BLOCK_SMN = 0x200,
  RSMI_GPU_BLOCK_SEM = 0x400,
  RSMI_GPU_BLOCK_MP0 = 0x800,
  RSMI_GPU_BLOCK_MP1 = 0x1000,
  RSMI_GPU_BLOCK_FUSE = 0x2000,
  RSMI_GPU_BLOCK_MCA = 0x4000,
} rsmi_gpu_block_t;

/* Plain consecutive codes, not bits, unlike the blocks above; compare them for equality. */
typedef enum {
  RSMI_RAS_ERR_STATE_NONE = 0,
  RSMI_RAS_ERR_STATE_DISABLED = 1,
  RSMI_RAS_ERR_STATE_PARITY = 2,
  RSMI_RAS_ERR_STATE_SING_C = 3,
  RSMI_RAS_ERR_STATE_MULT_UC = 4,
  RSMI_RAS_ERR_STATE_POISON = 5,
  RSMI_RAS_ERR_STATE_ENABLED = 6,
  RSMI_RAS_ERR_STATE_LAST = RSMI_RAS_ERR_STATE_ENABLED,
} rsmi_ras_err_state_t;

/* The same type must be passed to the usage and the total call for the two numbers to be
   comparable. */
typedef enum {
  RSMI_MEM_TYPE_VRAM = 0,
  RSMI_MEM_TYPE_VIS_VRAM = 1,
  RSMI_MEM_TYPE_GTT = 2,
  RSMI_MEM_TYPE_LAST = RSMI_MEM_TYPE_GTT,
} rsmi_memory_type_t;

typedef enum {
  RSMI_MEM_PAGE_STATUS_RESERVED = 0,
  RSMI_MEM_PAGE_STATUS_PENDING = 1,
  RSMI_MEM_PAGE_STATUS_UNRESERVABLE = 2,
} rsmi_memory_page_status_t;

typedef enum {
  RSMI_FW_BLOCK_ASD = 0,
  RSMI_FW_BLOCK_FIRST = RSMI_FW_BLOCK_ASD,
  /* Numbering goes on from FIRST, which repeats 0, so this is 1 and VCN, the last, is 20. A block
     inserted in the middle would shift those after it and break agreement with the library. */
  RSMI_FW_BLOCK_CE,
  RSMI_FW_BLOCK_DMCU,
  RSMI_FW_BLOCK_MC,
  RSMI_FW_BLOCK_ME,
  RSMI_FW_BLOCK_MEC,
  RSMI_FW_BLOCK_MEC2,
  RSMI_FW_BLOCK_PFP,
  RSMI_FW_BLOCK_RLC,
  RSMI_FW_BLOCK_RLC_SRLC,
  RSMI_FW_BLOCK_RLC_SRLG,
  RSMI_FW_BLOCK_RLC_SRLS,
  RSMI_FW_BLOCK_SDMA,
  RSMI_FW_BLOCK_SDMA2,
  RSMI_FW_BLOCK_SMC,
  RSMI_FW_BLOCK_SOS,
  RSMI_FW_BLOCK_TA_RAS,
  RSMI_FW_BLOCK_TA_XGMI,
  RSMI_FW_BLOCK_UVD,
  RSMI_FW_BLOCK_VCE,
  RSMI_FW_BLOCK_VCN,
  RSMI_FW_BLOCK_LAST = RSMI_FW_BLOCK_VCN,
} rsmi_fw_block_t;

typedef enum {
  RSMI_XGMI_STATUS_NO_ERRORS = 0,
  RSMI_XGMI_STATUS_ERROR = 1,
  RSMI_XGMI_STATUS_MULTIPLE_ERRORS = 2,
} rsmi_xgmi_status_t;

typedef enum {
  RSMI_IOLINK_TYPE_UNDEFINED = 0,
  RSMI_IOLINK_TYPE_PCIEXPRESS = 1,
  RSMI_IOLINK_TYPE_XGMI = 2,
  /* Takes the next value, 3, which is the number of link types before it. */
  RSMI_IOLINK_TYPE_NUMIOLINKTYPES,
  /* Needs 32 bits, so the enumeration cannot be stored in a smaller type. */
  RSMI_IOLINK_TYPE_SIZE = 0xFFFFFFFF,
} RSMI_IO_LINK_TYPE;

typedef enum {
  RSMI_SW_COMP_FIRST = 0x0,
  RSMI_SW_COMP_DRIVER = RSMI_SW_COMP_FIRST,
  RSMI_SW_COMP_LAST = RSMI_SW_COMP_DRIVER,
} rsmi_sw_component_t;

/* Fixes the layout of the two structs below, so it must match the linked library. */
#define RSMI_MAX_NUM_FREQUENCIES 32

/* Only the first num_supported entries mean something, and current is an index, not a frequency:
   with current 1 the clock runs at frequency[1]. Check it against num_supported before using it. */
typedef struct {
  uint32_t num_supported;
  uint32_t current;
  uint64_t frequency[RSMI_MAX_NUM_FREQUENCIES];
} rsmi_frequencies_t;

typedef struct {
  rsmi_frequencies_t transfer_rate;
  /* Runs parallel to transfer_rate.frequency: the same index gives the rate and the lane count of
     one link level. */
  uint32_t lanes[RSMI_MAX_NUM_FREQUENCIES];
} rsmi_pcie_bandwidth_t;

typedef struct {
  uint64_t correctable_err;
  uint64_t uncorrectable_err;
} rsmi_error_count_t;

typedef struct {
  uint64_t page_address;
  uint64_t page_size;
  rsmi_memory_page_status_t status;
} rsmi_retired_page_record_t;

typedef struct {
  uint32_t process_id;
  uint32_t pasid;
  uint64_t vram_usage;
  uint64_t sdma_usage;
  uint32_t cu_occupancy;
} rsmi_process_info_t;

/* Comes before the other calls, and rsmi_shut_down after the last of them. */
rsmi_status_t rsmi_init(uint64_t init_flags);
rsmi_status_t rsmi_shut_down(void);
/* Devices are then addressed by dv_ind from 0 to one less than this number. */
rsmi_status_t rsmi_num_monitor_devices(uint32_t *num_devices);
/* Hands back a pointer to the text, unlike the version and name calls, which write into the
   caller's array. */
rsmi_status_t rsmi_status_string(rsmi_status_t status, const char **status_string);
rsmi_status_t rsmi_version_str_get(rsmi_sw_component_t component, char *ver_str, uint32_t len);

rsmi_status_t rsmi_dev_id_get(uint32_t dv_ind, uint16_t *id);
rsmi_status_t rsmi_dev_subsystem_id_get(uint32_t dv_ind, uint16_t *id);
rsmi_status_t rsmi_dev_vbios_version_get(uint32_t dv_ind, char *vbios, uint32_t len);
/* The length is a size_t here and in the vendor name call, but a uint32_t for the other strings,
   so the calls do not fit one function pointer type. */
rsmi_status_t rsmi_dev_name_get(uint32_t dv_ind, char *name, size_t len);
rsmi_status_t rsmi_dev_vendor_name_get(uint32_t dv_ind, char *name, size_t len);
rsmi_status_t rsmi_dev_serial_number_get(uint32_t dv_ind, char *serial_num, uint32_t len);
rsmi_status_t rsmi_dev_unique_id_get(uint32_t dv_ind, uint64_t *id);
rsmi_status_t rsmi_dev_pci_id_get(uint32_t dv_ind, uint64_t *bdfid);
rsmi_status_t rsmi_dev_firmware_version_get(uint32_t dv_ind, rsmi_fw_block_t block, uint64_t *fw_version);

/* Signed, while the maximum is unsigned. For a percentage multiply before dividing: 128 of 255 is
   12800 / 255 = 50, whereas 128 / 255 is 0. */
rsmi_status_t rsmi_dev_fan_speed_get(uint32_t dv_ind, uint32_t sensor_ind, int64_t *speed);
rsmi_status_t rsmi_dev_fan_speed_max_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *max_speed);
rsmi_status_t rsmi_dev_fan_speed_set(uint32_t dv_ind, uint32_t sensor_ind, uint64_t speed);
rsmi_status_t rsmi_dev_fan_reset(uint32_t dv_ind, uint32_t sensor_ind);
rsmi_status_t rsmi_dev_power_ave_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *power);
rsmi_status_t rsmi_dev_power_cap_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *cap);
/* Takes no sensor index, unlike the other power cap calls. */
rsmi_status_t rsmi_dev_power_cap_default_get(uint32_t dv_ind, uint64_t *default_cap);
/* The maximum comes before the minimum. Both pointers have the same type, so the compiler does not
   notice a swap. */
rsmi_status_t rsmi_dev_power_cap_range_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *max, uint64_t *min);
rsmi_status_t rsmi_dev_power_cap_set(uint32_t dv_ind, uint32_t sensor_ind, uint64_t cap);
/* The sensor is a plain uint32_t, so the compiler does not check that it is an
   rsmi_temperature_type_t value. */
rsmi_status_t rsmi_dev_temp_metric_get(uint32_t dv_ind, uint32_t sensor_type, rsmi_temperature_metric_t metric,
                                       int64_t *temperature);
/* Millivolts. */
rsmi_status_t rsmi_dev_volt_metric_get(uint32_t dv_ind, rsmi_voltage_type_t sensor_type, rsmi_voltage_metric_t metric,
                                       int64_t *voltage);
rsmi_status_t rsmi_dev_perf_level_get(uint32_t dv_ind, rsmi_dev_perf_level_t *perf);
rsmi_status_t rsmi_dev_perf_level_set_v1(uint32_t dv_ind, rsmi_dev_perf_level_t perf_lvl);
rsmi_status_t rsmi_dev_overdrive_level_get(uint32_t dv_ind, uint32_t *od);
rsmi_status_t rsmi_dev_overdrive_level_set_v1(uint32_t dv_ind, uint32_t od);

rsmi_status_t rsmi_dev_memory_usage_get(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *used);
rsmi_status_t rsmi_dev_memory_total_get(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *total);
rsmi_status_t rsmi_dev_busy_percent_get(uint32_t dv_ind, uint32_t *busy_percent);
rsmi_status_t rsmi_compute_process_gpus_get(uint32_t pid, uint32_t *dv_indices, uint32_t *num_devices);

/* A null f asks whether the clock exists: RSMI_STATUS_INVALID_ARGS when it
 * does, RSMI_STATUS_NOT_SUPPORTED when it does not. */
rsmi_status_t rsmi_dev_gpu_clk_freq_get(uint32_t dv_ind, rsmi_clk_type_t clk_type, rsmi_frequencies_t *f);
/* A null buffer asks only whether the link levels can be read (1 when they can). */
rsmi_status_t rsmi_dev_pci_bandwidth_get(uint32_t dv_ind, rsmi_pcie_bandwidth_t *bandwidth);
/* Bit i stands for entry i of the frequency list. Shift a 64-bit one to build the mask, as entry
   31 would reach the sign bit of an int. */
rsmi_status_t rsmi_dev_gpu_clk_freq_set(uint32_t dv_ind, rsmi_clk_type_t clk_type, uint64_t freq_bitmask);
rsmi_status_t rsmi_dev_pci_bandwidth_set(uint32_t dv_ind, uint64_t bw_bitmask);
rsmi_status_t rsmi_dev_pci_replay_counter_get(uint32_t dv_ind, uint64_t *counter);
/* Packets sent and received in the last second, and the largest packet size in bytes. */
rsmi_status_t rsmi_dev_pci_throughput_get(uint32_t dv_ind, uint64_t *sent, uint64_t *received, uint64_t *max_pkt_sz);

/* Reports one block per call, so a device total needs a loop over the blocks. */
rsmi_status_t rsmi_dev_ecc_count_get(uint32_t dv_ind, rsmi_gpu_block_t block, rsmi_error_count_t *ec);
rsmi_status_t rsmi_dev_ecc_status_get(uint32_t dv_ind, rsmi_gpu_block_t block, rsmi_ras_err_state_t *state);
rsmi_status_t rsmi_dev_xgmi_error_status(uint32_t dv_ind, rsmi_xgmi_status_t *status);
rsmi_status_t rsmi_dev_xgmi_error_reset(uint32_t dv_ind);
/* A null records asks for the number of pages in *num_pages. */
rsmi_status_t rsmi_dev_memory_reserved_pages_get(uint32_t dv_ind, uint32_t *num_pages,
                                                 rsmi_retired_page_record_t *records);
rsmi_status_t rsmi_dev_gpu_reset(uint32_t dv_ind);

rsmi_status_t rsmi_topo_get_link_weight(uint32_t dv_ind_src, uint32_t dv_ind_dst, uint64_t *weight);
/* Fills two results, the hop count and the link type, for the pair of devices. */
rsmi_status_t rsmi_topo_get_link_type(uint32_t dv_ind_src, uint32_t dv_ind_dst, uint64_t *hops,
                                      RSMI_IO_LINK_TYPE *type);
rsmi_status_t rsmi_topo_get_numa_node_number(uint32_t dv_ind, uint32_t *numa_node);

#ifdef __cplusplus
}
#endif

#endif /* QX_PLATFORM_RSMI_H_ */
