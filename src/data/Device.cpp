/*
 * Supplies the JSON instantiations for devices and their log entries, and compares devices member
 * by member.
 */
#include "data/Device.h"

#include "platform/json/Json.h"

LV_JSON_INSTANTIATE(lv::Device);
LV_JSON_INSTANTIATE(lv::ActivityLog);

namespace lv {

// A member added to Device must be added here too, or devices differing only in it compare equal.
bool Device::operator==(const Device& o) const {
    return ActivityLogs == o.ActivityLogs && deviceId == o.deviceId && nickname == o.nickname &&
           batteryLevel == o.batteryLevel && contentCategory == o.contentCategory &&
           clientLastConection == o.clientLastConection && lastAction == o.lastAction &&
           TherapeuticVideoKey == o.TherapeuticVideoKey && TherapeuticAudioKey == o.TherapeuticAudioKey &&
           therapeuticVideoSeekTime == o.therapeuticVideoSeekTime && InteractiveKey == o.InteractiveKey &&
           genericAction == o.genericAction;
}

}  // namespace lv
