#include "platform/rtdb/DatabaseAuth.h"

namespace lv {

std::shared_ptr<DatabaseAuth> DatabaseAuth::Make(std::string idToken, Renewer renewer) {
    auto auth = std::make_shared<DatabaseAuth>();
    auth->_idToken = std::move(idToken);
    auth->_renewer = std::move(renewer);
    return auth;
}

void DatabaseAuth::Renew(std::function<void(bool ok)> done) {
    if (!_renewer) {
        if (done) done(false);
        return;
    }
    _waiting.push_back(std::move(done));
    if (_waiting.size() > 1) return;  // one renewal at a time
    auto renewer = _renewer;  // the renewer may replace itself
    renewer([self = shared_from_this()](std::optional<std::string> token) {
        const bool ok = token && !token->empty();
        if (ok) self->_idToken = std::move(*token);
        auto waiting = std::move(self->_waiting);
        self->_waiting.clear();
        for (auto& fn : waiting)
            if (fn) fn(ok);
    });
}

}  // namespace lv
