#include "masterdata/ui/TIvvdrFm.h"
