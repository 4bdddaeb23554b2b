#include "masterdata/TIvvdrFm.h"
