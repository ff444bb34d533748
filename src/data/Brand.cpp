/*
 * Instantiates the JSON code for Brand, which the header declares extern.
 */
#include "data/Brand.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::Brand);
