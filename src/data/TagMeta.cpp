/*
 * Provides the JSON code of the tag record, which its header declares extern.
 */
#include "data/TagMeta.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::FbDatabase::TagMeta);
