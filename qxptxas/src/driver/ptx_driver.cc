// The exported C interface: handles, per-thread diagnostics and the
// one-shot translation.
#include "qxptxas/src/driver/ptx_driver.h"

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_set>

#include "qxptxas/src/driver/ptx_translator.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/utils.h"

// Hands out translator objects as opaque C handles and turns exceptions from their calls into a
// failure value plus a text kept per thread. Calls on a handle take live_lock, look the handle up
// in the set of live drivers and only then reach the translator; creating and destroying a driver
// take the lock exclusively to change that set. The one-shot ptx2LLVMIR builds a translator of its
// own and uses neither the set nor the lock. Success does not clear the diagnostic, so it has
// meaning only after a failed call.
#define PTX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

thread_local std::string diag_message;

// Entered only from a catch-all handler: classifies the exception in flight.
std::string CurrentExceptionText() {
  try {
    // Rethrowing gives the handlers below the exception's type back; with no exception in flight
    // this would end in std::terminate.
    throw;
  } catch (const util::Exception& e) {
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unhandled exception";
  }
}

template <typename T>
T HandleException() {
  diag_message = CurrentExceptionText();
  // The value-initialized T is the failure result: false for bool, the empty handle for PtxDriver.
  return T();
}

driver::PtxTranslator* Driver(PtxDriver handle) {
  return reinterpret_cast<driver::PtxTranslator*>(handle);
}

// The drivers PtxCreateDriver made and PtxDestroyDriver has not destroyed:
// any other handle value is refused before a call goes through it.  Calls
// hold the lock shared, so a driver is not destroyed under a running call.
std::shared_mutex live_lock;
// Building the static set on first use is thread-safe, but using it is not: callers must hold
// live_lock, exclusively if they insert or erase.
std::unordered_set<driver::PtxTranslator*>& LiveDrivers() {
  static std::unordered_set<driver::PtxTranslator*> live;
  return live;
}

bool CheckHandle(PtxDriver handle) {
  // The handle is only compared as a pointer value, never followed, so a stale or arbitrary one
  // can be tested. The caller holds live_lock.
  if (LiveDrivers().count(Driver(handle)) != 0) return true;
  diag_message = "The ptx driver is illegal";
  return false;
}

bool ValidWaveMode(unsigned int wave_mode) {
  // The mode is compared as a plain number, so that ptx2LLVMIR can test its argument before
  // casting it to WaveMode.
  if (wave_mode == DoubleWave32OnWave64 || wave_mode == Wave64) return true;
  diag_message = "Invalid wave mode: " + std::to_string(wave_mode);
  return false;
}

// Runs `call` on the driver behind `handle`; a failure leaves its text as the
// diagnostic and returns false.
template <typename Call>
bool WithDriver(PtxDriver handle, Call call) {
  // Held until `call` returns, which makes PtxDestroyDriver wait, while calls on other drivers go
  // on in parallel.
  std::shared_lock<std::shared_mutex> lock(live_lock);
  if (!CheckHandle(handle)) return false;
  try {
    call(*Driver(handle));
    return true;
  } catch (...) {
    return HandleException<bool>();
  }
}

}  // namespace

PTX_EXPORT PtxDriver PtxCreateDriver(WaveMode wave_mode) {
  if (!ValidWaveMode(static_cast<unsigned int>(wave_mode))) return PtxDriver();
  try {
    auto translator = std::make_unique<driver::PtxTranslator>(wave_mode);
    // Taken after the translator is built, so that its construction does not hold up other calls.
    std::unique_lock<std::shared_mutex> lock(live_lock);
    LiveDrivers().insert(translator.get());
    // Ownership is let go only once the insertion has succeeded; if that throws, the unique_ptr
    // still frees the translator.
    return reinterpret_cast<PtxDriver>(translator.release());
  } catch (...) {
    return HandleException<PtxDriver>();
  }
}

PTX_EXPORT bool PtxDestroyDriver(PtxDriver ptx_driver) {
  std::unique_lock<std::shared_mutex> lock(live_lock);
  // The erase is check and removal in one: a null, unknown or already destroyed handle removes
  // nothing and is not deleted.
  if (LiveDrivers().erase(Driver(ptx_driver)) == 0) {
    diag_message = "The ptx driver is invalid";
    return false;
  }
  delete Driver(ptx_driver);
  return true;
}

PTX_EXPORT bool PtxTranslateText(PtxDriver ptx_driver, const char* arch, const char* text) {
  return WithDriver(ptx_driver,
                    [&](driver::PtxTranslator& d) { d.TranslateText(arch, text); });
}

PTX_EXPORT bool PtxTranslateFile(PtxDriver ptx_driver, const char* arch, const char* file) {
  return WithDriver(ptx_driver,
                    [&](driver::PtxTranslator& d) { d.TranslateFile(arch, file); });
}

PTX_EXPORT int PtxGetTranslatedTextSize(PtxDriver ptx_driver) {
  std::shared_lock<std::shared_mutex> lock(live_lock);
  if (!CheckHandle(ptx_driver)) return -1;
  // The size counts the terminator, so a driver whose last translation failed reports 1, not 0.
  return Driver(ptx_driver)->GetTranslatedTextSize();
}

PTX_EXPORT bool PtxGetTranslatedText(PtxDriver ptx_driver, char* buffer, int size) {
  return WithDriver(ptx_driver,
                    [&](driver::PtxTranslator& d) { d.GetTranslatedText(buffer, size); });
}

PTX_EXPORT bool PtxWriteTranslatedText(PtxDriver ptx_driver, const char* out_file) {
  return WithDriver(ptx_driver,
                    [&](driver::PtxTranslator& d) { d.WriteTranslatedText(out_file); });
}

// The pointer leads into the calling thread's own string: a later failure on that thread may
// invalidate it, and failures on other threads do not show here.
PTX_EXPORT const char* PtxGetDiagMessage() { return diag_message.c_str(); }

PTX_EXPORT void PtxSetLogLevel(const char* log_level) {
  if (log_level == nullptr || *log_level == '\0') return;
  util::Logger::GetLogger().SetLogLevel(log_level);
}

PTX_EXPORT bool ptx2LLVMIR(const char* arch, const char* ptx_str, unsigned int wave_mode,
                           const char** MemBuf, char* DiagMessage) {
  try {
    PTX_ASSERT_MSG(MemBuf != nullptr, "The output pointer is null");
    if (!ValidWaveMode(wave_mode)) {
      util::Exception refused;
      // ValidWaveMode has already stored its text; throwing it again sends the refusal through the
      // handler below, which also fills DiagMessage.
      refused.message = diag_message;
      throw refused;
    }
    // The translator dies on return, but the text it hands out is a separate block. *MemBuf is
    // assigned only when the translation succeeds.
    auto translator = std::make_unique<driver::PtxTranslator>(static_cast<WaveMode>(wave_mode));
    *MemBuf = translator->TranslateTextToMemBuf(arch, ptx_str);
    return true;
  } catch (...) {
    // The per-thread message is set whether or not the caller gave a buffer.
    diag_message = CurrentExceptionText();
    if (DiagMessage != nullptr) {
      const std::string& text = diag_message;
      // DiagMessage must have room for 1024 bytes: a text of 2000 characters is cut to 1023 and
      // the terminator goes to index 1023.
      const std::size_t length = text.size() < 1023 ? text.size() : 1023;
      std::memcpy(DiagMessage, text.data(), length);
      DiagMessage[length] = '\0';
    }
    return false;
  }
}
