/*
 * Provides the JSON code of the video record, which its header declares extern.
 */
#include "data/Video.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::FbDatabase::Video);
