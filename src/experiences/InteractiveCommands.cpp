/*
 * Lets scripts start an experience and compare the running one with expected values. The checks
 * read the live controllers once, at the moment of the call, and do not wait for a state to
 * arrive. Play only passes the request on, and its outcome shows later in the checks or in the
 * log.
 */
#include "experiences/InteractiveCommands.h"

#include <filesystem>

#include "data/Database.h"
#include "experiences/InteractiveLoader.h"
#include "experiences/InteractivePrefab.h"
#include "experiences/MainFirePit.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/engine/Log.h"
#include "platform/media/MediaPlayerComponent.h"
#include "playback/AudioController.h"
#include "playback/VideoController.h"

namespace lv {

std::string InteractiveCommands::Play(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return "usage: Play ID [MUSIC|-]";
    // The catalogue may still be loading: the item starts once it has.
    Database::GetExperiences([args](const FbDatabase::Experiences& catalogue) {
        const FbDatabase::Interactive* item = nullptr;
        for (const FbDatabase::Interactive* i : catalogue.Interactives())
            if (i && i->Id == args[0]) item = i;
        const FbDatabase::Audio* music = nullptr;
        if (args.size() > 1 && args[1] != "-")
            for (const FbDatabase::Audio* a : catalogue.Audios())
                if (a && a->Id == args[1]) music = a;
        if (!item || (args.size() > 1 && args[1] != "-" && !music)) {
            Log::Error("Interactive.Play: no item '{}' or music '{}' in the catalogue", args[0], args.size() > 1 ? args[1] : "");
            return;
        }
        // Music is null here when none was named or "-" was given; the loader then picks the
        // item's first offered track.
        InteractiveLoader::LoadInteractive(item, music);
    });
    return {};
}

std::string InteractiveCommands::ExpectChapter(const std::vector<std::string>& args) {
    if (args.size() != 1) return "expected a chapter number";
    InteractiveLoader* loader = InteractiveLoader::Instance.Get();
    InteractivePrefab* experience = loader ? loader->Instantiated() : nullptr;
    if (!experience) return "no experience is running";
    // The index counts from 0 and the command from 1, so index 1 is reported as chapter 2. The
    // comparison is between texts: "02" does not match "2".
    const std::string actual = std::to_string(experience->SelectedIndex() + 1);
    return actual == args[0] ? std::string() : "chapter " + actual + ", expected " + args[0];
}

std::string InteractiveCommands::ExpectMedia(const std::vector<std::string>& args) {
    if (args.size() != 3) return "expected video|channelN, a file name or -, and playing|paused|any";
    const MediaPlayer* player = nullptr;
    if (args[0] == "music") {
        if (MainFirePit* walk = MainFirePit::Instance.Get())
            if (auto* music = walk->music.Get()) player = &music->Player();
    } else if (args[0] == "video") {
        if (auto* video = VideoController::Instance.Get()) player = &video->EventPlayer();
    } else if (args[0].rfind("channel", 0) == 0 && args[0].size() == 8 && args[0][7] >= '0' && args[0][7] <= '9') {
        const size_t index = static_cast<size_t>(args[0][7] - '0');
        if (auto* audio = AudioController::Instance.Get())
            if (index < audio->Channels.size())
                if (auto* c = audio->Channels[index].Get()) player = &c->Player();
    } else {
        return "unknown player " + args[0];
    }
    // A player that is missing and one with nothing open look the same: name "-" and state
    // "closed". To expect nothing open, pass "-" with "any", since "playing" and "paused" never
    // equal "closed". An open player that is not playing counts as paused, whatever the reason.
    const bool open = player && player->IsOpened();
    const std::string name = open ? std::filesystem::path(player->MediaPath()).stem().string() : "-";
    const std::string state = !open ? "closed" : player->IsPlaying() ? "playing" : "paused";
    const bool stateOk = args[2] == "any" || args[2] == state;
    if (name == args[1] && stateOk) return {};
    return args[0] + " has " + name + " (" + state + "), expected " + args[1] + " (" + args[2] + ")";
}

std::string InteractiveCommands::ExpectVoiceover(const std::vector<std::string>& args) {
    if (args.size() != 1) return "expected a clip name";
    MainFirePit* walk = MainFirePit::Instance.Get();
    if (!walk) return "no fire ceremony is running";
    const SoundSourceComponent* source = walk->voiceover.Get();
    const SoundClipPtr clip = source ? source->Source().Clip() : nullptr;
    const std::string actual = clip ? clip->name : "(none)";
    // The clip's name includes its folder, so the argument is given without "VO_new/". A missing
    // source or clip is reported as "(none)".
    return actual == "VO_new/" + args[0] ? std::string() : "the voice-over is " + actual + ", expected VO_new/" + args[0];
}

}  // namespace lv
