/* A host program whose .hip_fatbin section holds the bytes of RAW_BUNDLE. */
__attribute__((section(".hip_fatbin"), used)) static const unsigned char bundle[] = {
#include RAW_BUNDLE
};

int main(void) { return bundle[0] == 0; }
