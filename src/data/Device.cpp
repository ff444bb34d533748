#include "data/Device.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::Device);
LV_JSON_INSTANTIATE(lv::ActivityLog);
