#pragma once
// One managed headset or phone, stored under the user's "activeDevices", with its activity
// log. Member names are the JSON keys of the cloud record (spelling included).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace lv {

// What the device is showing.
enum class Content_Categories { therapeutic = 0, interactive = 1, local = 2, idle = 3, warning = 4 };
// Who made the last change.
enum class Actions { none = 0, fromWeb = 1, fromClient = 2 };
// A requested generic input.
enum class GenericAction { idle = 0, click = 1, escape = 2 };

inline constexpr json::EnumName Content_CategoriesNames[] = {
    {0, "therapeutic"}, {1, "interactive"}, {2, "local"}, {3, "idle"}, {4, "warning"}};
inline constexpr json::EnumName ActionsNames[] = {{0, "none"}, {1, "fromWeb"}, {2, "fromClient"}};
inline constexpr json::EnumName GenericActionNames[] = {{0, "idle"}, {1, "click"}, {2, "escape"}};
constexpr std::span<const json::EnumName> EnumNames(Content_Categories) { return Content_CategoriesNames; }
constexpr std::span<const json::EnumName> EnumNames(Actions) { return ActionsNames; }
constexpr std::span<const json::EnumName> EnumNames(GenericAction) { return GenericActionNames; }

struct ActivityLog;

struct Device {
    Device();  // defined below, once ActivityLog is complete
    std::optional<std::vector<ActivityLog>> ActivityLogs;
    std::optional<std::string> deviceId;  // also its key in activeDevices
    std::optional<std::string> nickname;
    float batteryLevel = 0;
    Content_Categories contentCategory = Content_Categories::therapeutic;
    double clientLastConection = 0;  // seconds since midnight UTC of the last report
    Actions lastAction = Actions::none;
    std::optional<std::string> TherapeuticVideoKey;
    std::optional<std::string> TherapeuticAudioKey;
    int therapeuticVideoSeekTime = 0;  // carried, not acted on
    std::optional<std::string> InteractiveKey;
    lv::GenericAction genericAction = lv::GenericAction::idle;

    // Every member; written out in Device.cpp because Device and ActivityLog contain each other.
    bool operator==(const Device&) const;

    template <class V> void Members(V& v) {
        v("ActivityLogs", ActivityLogs);
        v("deviceId", deviceId);
        v("nickname", nickname);
        v("batteryLevel", batteryLevel);
        v("contentCategory", contentCategory);
        v("clientLastConection", clientLastConection);
        v("lastAction", lastAction);
        v("TherapeuticVideoKey", TherapeuticVideoKey);
        v("TherapeuticAudioKey", TherapeuticAudioKey);
        v("therapeuticVideoSeekTime", therapeuticVideoSeekTime);
        v("InteractiveKey", InteractiveKey);
        v("genericAction", genericAction);
    }
};

// One entry of a device's recent activity: when, and a reduced copy of the device then.
struct ActivityLog {
    std::optional<std::string> Date;
    std::optional<::lv::Device> Device;

    bool operator==(const ActivityLog&) const = default;

    template <class V> void Members(V& v) {
        v("Date", Date);
        v("Device", Device);
    }
};

inline Device::Device() : ActivityLogs(std::in_place) {}

}  // namespace lv

LV_JSON_EXTERN(lv::Device);
LV_JSON_EXTERN(lv::ActivityLog);
