/*
 * Completes each usage event with the selected brand and the editor flag, then passes it to Sink
 * if one is installed.
 */
#include "shell/Analytics.h"

#include "shell/BrandManager.h"

namespace lv {

void Analytics::End(AnalyticsEvent event) {
    event.parameters.push_back({"brand", BrandManager::SelectedBrand().BrandId, std::nullopt});
    // Parameters are key, text, flag: this one fills the flag and leaves the text absent.
    event.parameters.push_back({"editor", std::nullopt, Editor});
    if (Sink) Sink(event);
}

void Analytics::OnAuth(std::string_view email) {
    AnalyticsEvent event{"AUTH", {}};
    event.parameters.push_back({"email", std::string(email), std::nullopt});
    End(std::move(event));
}

}  // namespace lv
