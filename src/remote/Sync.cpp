#include "remote/Sync.h"
