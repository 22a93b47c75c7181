// RegManager: banks, field composition and the locked accesses.
#include "qxcapture/src/register/reg_manager.h"

#include "qxcapture/src/register/reg_driver.h"
#include "qxcapture/src/register/reg_smn.h"
#include "util/lwlogger.h"

using util::kLogError;

namespace {

// Routes register accesses to one back end, which EnsureBackend creates on first use and base_reg_
// then keeps. ReadRegister and WriteRegister go through Access, which holds access_lock_ while it
// selects the bank from the address, transfers the value and returns to kDefaultBank. SelectBank
// composes its register value with the same catalogue lookup that callers use through
// GenRegisterValue. The factory kept here is shared by all managers and, when set, takes
// precedence over the mode.
RegManager::Factory &BackendFactory() {
  static RegManager::Factory factory;
  return factory;
}

// SelectBank looks up this register's fields by name, so the catalogue must hold an entry for it
// with those names, or no bank can be selected.
constexpr int64_t kGrbmGfxIndex = 0x30800;

// The casts turn negative numbers into large ones, so one comparison each rejects a negative start
// and a stop below start. What passes has a start of 0 to 31 and a width of 1 to 32, which keeps
// the shifts in SetField defined.
bool FieldValid(const RegBitfield &f) {
  return static_cast<uint32_t>(f.start) <= 31 && static_cast<uint32_t>(f.stop - f.start) <= 31;
}

void SetField(const RegBitfield &f, int field_value, int &value) {
  const uint32_t width = static_cast<uint32_t>(f.stop - f.start + 1);
  // Shifting a 32-bit one by 32 is undefined, hence the separate case for a full-width field. For
  // bits 8 to 15 the mask is 0xFF, and storing 0xAB in 0x12345678 gives 0x1234AB78. Excess bits of
  // field_value are cut off.
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  uint32_t v = static_cast<uint32_t>(value);
  v = (v & ~(mask << f.start)) | ((static_cast<uint32_t>(field_value) & mask) << f.start);
  value = static_cast<int>(v);
}

}  // namespace

void RegManager::SetBackendFactory(Factory factory) { BackendFactory() = std::move(factory); }

RegManager::~RegManager() {
  if (base_reg_)
    base_reg_->Destroy();
}

// The mode is read only when a back end is created, so an existing back end stays in use.
bool RegManager::SetRWMode(RegRWMode mode) {
  regrw_mode_ = mode;
  return true;
}

std::unique_ptr<RegBase> RegManager::CreateRegisterObject() {
  std::unique_ptr<RegBase> reg;
  if (BackendFactory())
    reg = BackendFactory()(regrw_mode_);
  else if (regrw_mode_ != REGRW_SMN)
    reg = std::make_unique<RegDriver>();
  else
    reg = std::make_unique<RegSmn>();
  if (!reg) {
    LW_LOG(kLogError, "Create register object failed\n");
    return nullptr;
  }
  // On failure the half-initialized object is destroyed here, and its destructor releases what it
  // had acquired.
  if (!reg->Initialize())
    return nullptr;
  return reg;
}

bool RegManager::EnsureBackend() {
  // A failed creation leaves base_reg_ null, so the next call goes through discovery again.
  if (!base_reg_)
    base_reg_ = CreateRegisterObject();
  return base_reg_ != nullptr;
}

bool RegManager::SetDevice(int n) { return EnsureBackend() && base_reg_->SetDevice(n); }
int RegManager::GetInstance(int n) { return EnsureBackend() ? base_reg_->GetInstance(n) : -1; }
int RegManager::GetDeviceId(int n) { return EnsureBackend() ? base_reg_->GetDeviceId(n) : -1; }
int RegManager::GetSECount(int n) { return EnsureBackend() ? base_reg_->GetSECount(n) : -1; }
int RegManager::GetSHCountPerSE(int n) {
  return EnsureBackend() ? base_reg_->GetSHCountPerSE(n) : -1;
}
int RegManager::GetCUCountPerSH(int n) {
  return EnsureBackend() ? base_reg_->GetCUCountPerSH(n) : -1;
}
ChipFamily RegManager::GetChipFamily(int device_id) {
  return EnsureBackend() ? base_reg_->GetChipFamily(device_id) : CHIPF_INVALID;
}
int RegManager::GetDeviceCount() { return EnsureBackend() ? base_reg_->GetDeviceCount() : -1; }

// The bank half of the address is dropped without being selected, and the manager's lock is not
// taken.
bool RegManager::Read(int64_t addr, int &value) {
  return EnsureBackend() && base_reg_->Read(addr & 0xFFFFFFFF, value);
}

bool RegManager::Write(int64_t addr, int value) {
  return EnsureBackend() && base_reg_->Write(addr & 0xFFFFFFFF, value);
}

bool RegManager::SelectBank(int bank) {
  if (!EnsureBackend())
    return false;
  const int se_count = base_reg_->GetSECount(-1);
  const int sh_count = base_reg_->GetSHCountPerSE(-1);
  const int cu_count = base_reg_->GetCUCountPerSH(-1);
  // 0xFF in a byte means broadcast and skips the range check. Bank 0x1020003 means SE 2, SH 0,
  // instance 3.
  const int se = (bank >> 16) & 0xFF, sh = (bank >> 8) & 0xFF, inst = bank & 0xFF;
  if ((se != 0xFF && se >= se_count) || (sh != 0xFF && sh >= sh_count) ||
      (inst != 0xFF && inst >= cu_count)) {
    LW_LOG(kLogError, "Invalid register bank value: %d\n", bank);
    return false;
  }
  // Starting from 0 leaves the broadcast bit clear for each part that is given an index. The first
  // failed lookup ends the chain, and nothing is written.
  int value = 0;
  const bool composed =
      (se == 0xFF ? GenRegisterValue(kGrbmGfxIndex, "SE_BROADCAST_WRITES", 1, value)
                  : GenRegisterValue(kGrbmGfxIndex, "SE_INDEX", se, value)) &&
      (sh == 0xFF ? GenRegisterValue(kGrbmGfxIndex, "SH_BROADCAST_WRITES", 1, value)
                  : GenRegisterValue(kGrbmGfxIndex, "SH_INDEX", sh, value)) &&
      (inst == 0xFF ? GenRegisterValue(kGrbmGfxIndex, "INSTANCE_BROADCAST_WRITES", 1, value)
                    : GenRegisterValue(kGrbmGfxIndex, "INSTANCE_INDEX", inst, value));
  return composed && base_reg_->Write(kGrbmGfxIndex, value);
}

bool RegManager::SetRegisterBank(int bank) {
  if (bank == 0)
    return true;
  // The flag tells SE 0, SH 0, instance 0 (0x1000000) apart from no bank at all (0).
  if (!(bank & kBankFlag)) {
    LW_LOG(kLogError, "Invalid register bank: %d\n", bank);
    return false;
  }
  std::lock_guard<std::mutex> hold(access_lock_);
  // The bank stays selected after the return, until another selection replaces it, including the
  // return to kDefaultBank that ends a banked Access.
  return SelectBank(bank);
}

bool RegManager::Access(int64_t addr, bool write, int &value) {
  std::lock_guard<std::mutex> hold(access_lock_);
  // BankedAddress(0x1000, 1, 0, 5) yields 0x0101000500001000, which splits here into bank
  // 0x1010005 and offset 0x1000.
  const int bank = static_cast<int>(static_cast<uint64_t>(addr) >> 32);
  if (bank != 0) {
    if (!(bank & kBankFlag)) {
      LW_LOG(kLogError, "Invalid register bank: %d\n", bank);
      return false;
    }
    // SelectBank writes through base_reg_ directly; WriteRegister would lock the non-recursive
    // access_lock_ a second time.
    if (!SelectBank(bank))
      return false;
  }
  if (!EnsureBackend())
    return false;
  const int64_t offset = addr & 0xFFFFFFFF;
  const bool ok = write ? base_reg_->Write(offset, value) : base_reg_->Read(offset, value);
  // Runs even after a failed transfer, since later accesses without a bank would otherwise reach
  // just the selected instance. If it fails, the whole access counts as failed, even when value
  // was already read.
  if (bank != 0 && bank != kDefaultBank && !SelectBank(kDefaultBank))
    return false;
  return ok;
}

bool RegManager::ReadRegister(int64_t addr, int &value) { return Access(addr, false, value); }

bool RegManager::WriteRegister(int64_t addr, int value) { return Access(addr, true, value); }

const Register *RegManager::GetRegister(int64_t addr) {
  const int64_t offset = addr & 0xFFFFFFFF;
  // An entry with addr 0 ends the catalogue, so offset 0 is never found.
  for (const Register *r = s_registers; r->addr != 0; ++r)
    if (r->addr == offset)
      return r;
  return nullptr;
}

// The field table of a catalogued register, or null with its message.
const RegBitfield *RegManager::FieldTable(int64_t addr) {
  const unsigned long offset = static_cast<unsigned long>(addr & 0xFFFFFFFF);
  const Register *reg = GetRegister(addr);
  if (reg == nullptr) {
    LW_LOG(kLogError, "Can't find register, addr: 0X%lX\n", offset);
    return nullptr;
  }
  if (reg->bits == nullptr)
    LW_LOG(kLogError, "Invalid register bit, addr: 0X%lX\n", offset);
  return reg->bits;
}

bool RegManager::GenRegisterValue(int64_t addr, const char *field, int field_value, int &value) {
  if (field == nullptr) {
    LW_LOG(kLogError, "bit name is null\n");
    return false;
  }
  const RegBitfield *bits = FieldTable(addr);
  if (bits == nullptr)
    return false;
  const unsigned long offset = static_cast<unsigned long>(addr & 0xFFFFFFFF);
  for (const RegBitfield *f = bits; f->name != nullptr; ++f) {
    if (std::string_view(f->name) != field)
      continue;
    if (!FieldValid(*f)) {
      LW_LOG(kLogError, "Invalid register bit field, addr: 0X%lX\n", offset);
      return false;
    }
    // Only this field's bits change, so calls can be chained on one value; on failure value is
    // left untouched.
    SetField(*f, field_value, value);
    return true;
  }
  LW_LOG(kLogError, "Can't find register bit: 0X%lX=>%s\n", offset, field);
  return false;
}

bool RegManager::GenRegisterValue(int64_t addr, int field_index, int field_value, int &value) {
  if (field_index < 0) {
    LW_LOG(kLogError, "Invalid register bit index: %d\n", field_index);
    return false;
  }
  const RegBitfield *bits = FieldTable(addr);
  if (bits == nullptr)
    return false;
  const unsigned long offset = static_cast<unsigned long>(addr & 0xFFFFFFFF);
  // The table's length is known only by its null name, so walking to the index keeps one past the
  // end from being read.
  for (int i = 0; bits[i].name != nullptr; ++i) {
    if (i != field_index)
      continue;
    if (!FieldValid(bits[i])) {
      LW_LOG(kLogError, "Invalid register bit, addr: 0X%lX\n", offset);
      return false;
    }
    SetField(bits[i], field_value, value);
    return true;
  }
  LW_LOG(kLogError, "Can't find register bit: 0X%lX=>%d\n", offset, field_index);
  return false;
}

bool RegManager::GetRegisterDefaultValue(int64_t addr, int &value) {
  const RegBitfield *bits = FieldTable(addr);
  if (bits == nullptr)
    return false;
  for (const RegBitfield *f = bits; f->name != nullptr; ++f) {
    if (!FieldValid(*f)) {
      LW_LOG(kLogError, "Invalid register bit field, addr: 0X%lX\n",
             static_cast<unsigned long>(addr & 0xFFFFFFFF));
      return false;
    }
    int field = 0;
    SetField(*f, f->value, field);
    // Defaults are merged with OR into what the caller passed, so value must start at 0 to yield
    // the pure default.
    value |= field;
  }
  return true;
}

bool RegManager::SetRegisterDefaultValue(int64_t addr) {
  int value = 0;
  // The address is passed on whole, so a bank in it directs the write.
  return GetRegisterDefaultValue(addr, value) && WriteRegister(addr, value);
}
