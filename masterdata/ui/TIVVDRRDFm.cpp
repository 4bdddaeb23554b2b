#include "masterdata/ui/TIVVDRRDFm.h"
