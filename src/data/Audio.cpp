/*
 * Instantiates the JSON code for Audio that its header declares extern.
 */
#include "data/Audio.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::FbDatabase::Audio);
