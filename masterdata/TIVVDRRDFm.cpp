#include "masterdata/TIVVDRRDFm.h"
