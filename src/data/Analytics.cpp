/*
 * Builds usage events as a name with a parameter list and passes them to the sink. Each operation
 * opens an event, appends its own parameters and finishes through End, which puts the shared ones
 * last.
 */
#include "data/Analytics.h"

#include "data/Brand.h"
#include "data/Content.h"

namespace lv {

namespace {
AnalyticsEvent Open(std::string name) { return AnalyticsEvent{std::move(name), {}}; }
// An absent value still adds the key, so the parameter list keeps its shape.
void AddText(AnalyticsEvent& e, std::string key, std::optional<std::string> value) {
    e.parameters.push_back({std::move(key), std::move(value), std::nullopt});
}
}  // namespace

// Brand and editor flag are read at sending time. The sink runs inside this call and gets a
// reference to a local event, so it must copy what it keeps.
void Analytics::End(AnalyticsEvent event) {
    AddText(event, "brand", Brand::Selected().BrandId);
    event.parameters.push_back({"editor", std::nullopt, Editor});
    if (Sink) Sink(event);
}

// For "video" this adds "video" and "video_title", in that order, even when content is null.
void Analytics::AddContent(AnalyticsEvent& event, const std::string& name, const FbDatabase::Content* content) {
    AddText(event, name, content ? content->Id : std::nullopt);
    AddText(event, name + "_title", content ? content->Title : std::nullopt);
}

void Analytics::OnAuth(std::string_view email) {
    auto event = Open("AUTH");
    AddText(event, "email", std::string(email));
    End(std::move(event));
}

void Analytics::OnLogIn(std::string_view email) {
    auto event = Open("LOG_IN");
    AddText(event, "email", std::string(email));
    End(std::move(event));
}

void Analytics::OnGuestAccess() { End(Open("GUEST_LOG_IN")); }

void Analytics::OnScenicPlay(const FbDatabase::Content* video, const FbDatabase::Content* audio,
                             const FbDatabase::Content* meditation) {
    auto event = Open("SCENIC_PLAY");
    AddContent(event, "video", video);
    AddContent(event, "audio", audio);
    AddContent(event, "meditation", meditation);
    End(std::move(event));
}

void Analytics::OnInteractivePlay(const FbDatabase::Content* interactive, const FbDatabase::Content* audio) {
    auto event = Open("INTERACTIVE_PLAY");
    AddContent(event, "interactive", interactive);
    AddContent(event, "audio", audio);
    End(std::move(event));
}

void Analytics::OnAudioPlay(const FbDatabase::Content* audio) {
    auto event = Open("AUDIO_PLAY");
    AddContent(event, "audio", audio);
    End(std::move(event));
}

}  // namespace lv
