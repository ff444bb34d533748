#include "platform/xr/XrSettings.h"
