// om_m: the retrieval module's handle over the storage manager. It adds
// nothing to qtm_m for the environment tools; they use it as the product's
// programs do. Same failure and thread rules as qtm_m.
#ifndef TARVINO_ENVTOOLS_ORVU_OM_M_H_
#define TARVINO_ENVTOOLS_ORVU_OM_M_H_

#include "envtools/QTM/qtm_m.h"

class om_m : public qtm_m {};

#endif  // TARVINO_ENVTOOLS_ORVU_OM_M_H_
