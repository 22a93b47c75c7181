/* C interface of the PTX assembler library qxptxas: PTX text in, LLVM IR
 * text for the amdgcn target out.  Every call that can fail returns false
 * (0 or -1 for the handle and size calls) and leaves the failure text for the
 * calling thread, which PtxGetDiagMessage returns. */
#ifndef QXPTXAS_PTX_DRIVER_H_
#define QXPTXAS_PTX_DRIVER_H_

#include <stdint.h>

#ifdef __cplusplus
#include <cstddef>
#else
#include <stdbool.h>
#include <stddef.h>
#endif

/* Wave mode of the generated code. */
enum WaveMode
#ifdef __cplusplus
    : unsigned int
#endif
{
  DoubleWave32OnWave64 = 3,
  Wave64 = 4,
};

/* A driver handle; 0 means none. */
typedef int64_t PtxDriver;

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a driver for one wave mode; 0 on failure. */
PtxDriver PtxCreateDriver(enum WaveMode wave_mode);

/* Destroys a driver and its translated text. */
bool PtxDestroyDriver(PtxDriver ptx_driver);

/* Translates PTX text (or the PTX file at `file`) for the GPU architecture
 * `arch`; the result replaces the driver's previous text. */
bool PtxTranslateText(PtxDriver ptx_driver, const char* arch, const char* text);
bool PtxTranslateFile(PtxDriver ptx_driver, const char* arch, const char* file);

/* Size in bytes of the translated text including its terminating NUL; -1 for
 * a null handle. */
int PtxGetTranslatedTextSize(PtxDriver ptx_driver);

/* Copies the translated text and its terminating NUL into `buffer` of `size`
 * bytes.  When the buffer cannot hold the whole text and its NUL it receives
 * the first size - 1 characters and a NUL, and the call fails.  Nothing is
 * ever written beyond `size` bytes. */
bool PtxGetTranslatedText(PtxDriver ptx_driver, char* buffer, int size);

/* Writes the translated text to `out_file`. */
bool PtxWriteTranslatedText(PtxDriver ptx_driver, const char* out_file);

/* The calling thread's last failure text ("" when none); valid until the
 * same thread's text changes or the thread ends. */
const char* PtxGetDiagMessage(void);

/* Sets the process-wide log level: "fatal", "error", "warning", "info",
 * "debug" or "trace"; other names are ignored. */
void PtxSetLogLevel(const char* log_level);

/* One-shot translation.  On success *MemBuf receives a NUL-terminated text
 * allocated with malloc; the caller owns it and releases it with free().  On
 * failure *MemBuf is untouched and, when DiagMessage is not null, the failure
 * text (at most 1023 characters and a NUL) is written to it; DiagMessage must
 * hold at least 1024 bytes. */
bool ptx2LLVMIR(const char* arch, const char* ptx_str, unsigned int wave_mode, const char** MemBuf,
                char* DiagMessage);

#ifdef __cplusplus
}
#endif

#endif /* QXPTXAS_PTX_DRIVER_H_ */
