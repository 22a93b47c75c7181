/* A host program carrying an embedded fat binary through the include file
 * that qxfatbinary writes. */
typedef struct {
  int magic;
  int version;
  const void* data;
  void* filename_or_fatbins;
} __fatBinC_Wrapper_t;

#include FATBIN_INCLUDE

int main(void) { return __fatDeviceText.magic == 0x48495046 ? 0 : 1; }
