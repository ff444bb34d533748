/*
 * Picks the name to show for a user and provides the record's JSON code.
 */
#include "data/User.h"

#include "platform/json/Json.h"

namespace lv::FbDatabase {

std::string User::Name() const {
    if (displayName && !displayName->empty()) return *displayName;
    // With no email either, the name is an empty string.
    return email.value_or(std::string());
}

}  // namespace lv::FbDatabase
LV_JSON_INSTANTIATE(lv::FbDatabase::User);
