// Internal view of the C interface: the public header carries WaveMode and
// PtxDriver for the parser, the module and the translator too.
#ifndef QXPTXAS_SRC_DRIVER_PTX_DRIVER_H_
#define QXPTXAS_SRC_DRIVER_PTX_DRIVER_H_

#include "qxptxas/include/qxptxas/ptx_driver.h"

#endif  // QXPTXAS_SRC_DRIVER_PTX_DRIVER_H_
