#include "data/User.h"

namespace lv::FbDatabase {

std::string User::Name() const {
    if (displayName && !displayName->empty()) return *displayName;
    return email.value_or(std::string());
}

}  // namespace lv::FbDatabase
