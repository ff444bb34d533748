// The playlist manager over the real music channel: the next-track rules, moves and
// removals, the fades and the session end on the simulated clock, tracks that cannot be
// played, and a playlist that belongs to whoever is signed in.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "PlaylistFixture.h"
#include "audio/AudioPlaylistController.h"
#include "layout/AudioAreaLayout.h"
#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace lv::test {
namespace {

using Ids_ = std::vector<std::string>;

// With nothing set to play, GetNextTrack reads only the list and currentlyPlayingItem, so the
// position can be set by hand. It is asked twice for each case, which also shows that asking does
// not move the position on.
TEST_F(PlaylistFixture, NextTrackFollowsTheListAndWrapsAround) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b", "c"}));
    // Inside the list the next position is the current one plus one, wrapping from 2 to 0. Outside
    // it the answer is the first track: position 7 gives "a", where plain modulo arithmetic, (7 +
    // 1) % 3 = 2, would give "c". Position -1 is what PlayTrack leaves for a track that is not in
    // the list.
    const std::pair<int, const char*> cases[] = {{0, "b"}, {1, "c"}, {2, "a"}, {-1, "a"}, {7, "a"}};
    for (const auto& [position, next] : cases) {
        Manager().currentlyPlayingItem = position;
        ASSERT_TRUE(Manager().GetNextTrack()) << position;
        EXPECT_EQ(Manager().GetNextTrack()->Id, next) << "after position " << position;
    }
    Manager().SetAudioPlaylist({});
    EXPECT_FALSE(Manager().GetNextTrack()) << "an empty list has no next track";
}

TEST_F(PlaylistFixture, ShuffleNeverPicksTheCurrentPositionAndLoopWinsOverIt) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b", "c", "d"}));
    Manager().Shuffle = true;
    // Each draw has three candidates, so 400 draws give about 133 for each. The bound of 60 lies
    // more than seven standard deviations below that, so a fair random choice practically never
    // fails it, while a strongly uneven one does.
    for (int current = 0; current < 4; ++current) {
        Manager().currentlyPlayingItem = current;
        std::map<std::string, int> seen;
        for (int i = 0; i < 400; ++i) ++seen[Manager().GetNextTrack()->Id.value_or("")];
        const std::string self = Ids()[static_cast<size_t>(current)];
        EXPECT_EQ(seen.count(self), 0u) << "shuffle chose the current position " << current;
        EXPECT_EQ(seen.size(), 3u) << "every other position comes up from " << current;
        for (const auto& [id, n] : seen) EXPECT_GT(n, 60) << id << " is drawn about a third of the time";
    }
    // Loop over shuffle: the same track again.
    Manager().Loop = true;
    // Shuffle is still on here. Position 2 is "c", so twenty answers of "c" in a row can only come
    // from Loop being looked at before Shuffle.
    Manager().currentlyPlayingItem = 2;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Manager().GetNextTrack()->Id, "c");

    // Two tracks alternate; one track repeats.
    Manager().Loop = false;
    // With shuffle still on and the current position excluded, a list of two leaves one candidate,
    // so the result is certain: from 0 comes "b", from 1 comes "a".
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    for (int i = 0; i < 20; ++i) {
        Manager().currentlyPlayingItem = i % 2;
        EXPECT_EQ(Manager().GetNextTrack()->Id, i % 2 ? "a" : "b");
    }
    // Here excluding the current position would leave nothing to draw from. The single track has
    // to come back as its own successor instead of an empty result or an endless redraw.
    Manager().SetAudioPlaylist(Tracks({"a"}));
    Manager().currentlyPlayingItem = 0;
    EXPECT_EQ(Manager().GetNextTrack()->Id, "a");
}

// SetTrackIndex takes the track out, puts it back at the wrapped index and returns that index.
// With four tracks 9 becomes 1 and -6 becomes 2; C++'s own -6 % 4 is -2, so negative indexes need
// an extra step to land in the list.
TEST_F(PlaylistFixture, SetTrackIndexWrapsAnyIndexAndRefusesATrackNotInTheList) {
    Boot();
    struct Case {
        int index;
        int position;
        Ids_ order;
    };
    const Case cases[] = {
        {0, 0, {"b", "a", "c", "d"}}, {2, 2, {"a", "c", "b", "d"}}, {3, 3, {"a", "c", "d", "b"}},
        {4, 0, {"b", "a", "c", "d"}}, {9, 1, {"a", "b", "c", "d"}}, {-1, 3, {"a", "c", "d", "b"}},
        {-4, 0, {"b", "a", "c", "d"}}, {-6, 2, {"a", "c", "b", "d"}},
    };
    // The list is set afresh for each case because every move changes the order that the next case
    // would start from.
    for (const Case& c : cases) {
        Manager().SetAudioPlaylist(Tracks({"a", "b", "c", "d"}));
        Manager().currentlyPlayingItem = 1;
        EXPECT_EQ(Manager().SetTrackIndex(Track("b"), c.index), c.position) << c.index;
        EXPECT_EQ(Ids(), c.order) << c.index;
        // No track has been started in this test, so currentlyPlayingItem is a bare position and
        // does not follow "b" to its new row. Once a track plays, the position does follow it, as
        // the next test checks.
        EXPECT_EQ(Manager().currentlyPlayingItem, 1) << "the position to go on from stays";
    }
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    // For a track that is not in the list the result is -1, and the list must come out unchanged,
    // with nothing inserted.
    EXPECT_EQ(Manager().SetTrackIndex(Track("c"), 0), -1);
    EXPECT_EQ(Ids(), (Ids_{"a", "b"}));
    // In memory only: the stored list is the one of the last store.
    Manager().SetTrackIndex(Track("b"), 0);
    // The list in memory is now b, a, while the setting still holds the order that
    // SetAudioPlaylist wrote. A caller that wants a move to last has to store the list itself.
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["a","b"])");
}

// While a track plays, currentlyPlayingItem must be corrected by every edit, or the music would go
// on from the wrong row. With "b" playing at 1, moving "d" to the front pushes "b" to 2, and the
// next track has to be "c" at 3; a position left at 1 would name "a" and give "b" again.
TEST_F(PlaylistFixture, ThePlayingTrackKeepsItsPlaceWhenRowsMoveOrGoAroundIt) {
    Boot();
    // Each case: the playing track, the edit, the list after it, the track that comes next.
    struct Case {
        const char* playing;
        // The edit runs after the case's track has started, so it acts on a list that is in use.
        // None of the edits removes the playing track itself, which follows other rules and has
        // its own test.
        std::function<void()> edit;
        Ids_ order;
        const char* next;
    };
    const Case cases[] = {
        {"b", [] { Manager().SetTrackIndex(Track("d"), 0); }, {"d", "a", "b", "c"}, "c"},
        {"c", [] { Manager().SetTrackIndex(Track("a"), 3); }, {"b", "c", "d", "a"}, "d"},
        {"b", [] { Manager().SetTrackIndex(Track("b"), 3); }, {"a", "c", "d", "b"}, "a"},
        {"d", [] { Manager().SetTrackIndex(Track("d"), -4); }, {"d", "a", "b", "c"}, "a"},
        {"b", [] { Manager().SetTrackIndex(Track("c"), 3); }, {"a", "b", "d", "c"}, "d"},
        {"c", [] { Manager().RemoveTrack(Track("a")); }, {"b", "c", "d"}, "d"},
        {"b", [] { Manager().RemoveTrack(Track("d")); }, {"a", "b", "c"}, "c"},
    };
    for (const Case& c : cases) {
        Manager().SetAudioPlaylist(Tracks({"a", "b", "c", "d"}));
        // The end of each pass turns Loop on, so it is turned off here before the next case asks
        // for the track that follows.
        Manager().Loop = false;
        Manager().PlayTrack(Track(c.playing), false);
        c.edit();
        ASSERT_EQ(Ids(), c.order);
        EXPECT_EQ(PlayingId(), c.playing);
        // This ties the position to the track by looking the row up in the edited list, so it
        // holds for moves in both directions and for removals before or after the playing row.
        EXPECT_EQ(Ids()[static_cast<size_t>(Manager().currentlyPlayingItem)], c.playing) << c.playing;
        ASSERT_TRUE(Manager().GetNextTrack());
        EXPECT_EQ(Manager().GetNextTrack()->Id, std::string(c.next)) << "after " << c.playing;
        Manager().Loop = true;
        EXPECT_EQ(Manager().GetNextTrack()->Id, std::string(c.playing)) << "loop repeats what plays";
    }
    Manager().Loop = false;
}

TEST_F(PlaylistFixture, PlayTrackReportsThePlayAndLoadOnlyLeavesItPaused) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    int changes = 0;
    // The handler counts every OnTrackChange. Besides the start of a track, PlayPause raises it in
    // both directions, which is why the count reaches 3 further down: one load, one resume, one
    // pause.
    PlaylistManager::OnTrackChange.Add(HandlerKey::Of(this), [&] { ++changes; });
    Manager().PlayTrack(Track("b"), true);
    EXPECT_EQ(played, (Ids_{"b"})) << "a load-only start is a play too";
    EXPECT_FALSE(Manager().Playing);
    EXPECT_EQ(Manager().currentlyPlayingItem, 1);
    EXPECT_EQ(changes, 1);
    RunSeconds(0.5);
    // Half a second of frames gives the channel time to load and to start by mistake. The path
    // check after it shows that the file really was handed over, so the silence comes from the
    // pause and not from a load that never happened.
    EXPECT_FALSE(Channel().IsPlaying());
    EXPECT_TRUE(Channel().MediaPath().ends_with("b.mp3"));

    Manager().PlayPause(true);
    EXPECT_TRUE(Manager().Playing);
    ASSERT_TRUE(UntilPlaying("b"));
    Manager().PlayPause(false);
    EXPECT_FALSE(Manager().Playing);
    RunSeconds(0.2);
    EXPECT_FALSE(Channel().IsPlaying());
    EXPECT_EQ(changes, 3);

    Manager().PlayTrack(Track("d"), false);  // not in the list
    // A track from outside the list still plays and is reported, but it has no row, so the
    // position becomes -1. From there GetNextTrack goes on with the first track.
    EXPECT_EQ(Manager().currentlyPlayingItem, -1);
    EXPECT_EQ(played, (Ids_{"b", "d"}));
    // The handler refers to a local counter, so it is taken off under the same key before that
    // counter goes out of scope.
    PlaylistManager::OnTrackChange.Remove(HandlerKey::Of(this));
}

TEST_F(PlaylistFixture, TheEndOfATrackPlaysTheNextAndTheLastWrapsToTheFirst) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    Manager().PlayTrack(Track("b"), false);
    ASSERT_TRUE(UntilPlaying("b"));
    // Nothing calls the manager between these two waits, so the change to "a" comes from the end
    // of "b" alone. As "b" is the last row, it also shows the wrap to the first.
    ASSERT_TRUE(Engine::RunUntil([] { return PlayingId() == "a"; })) << "after the last track the first";
    EXPECT_TRUE(Manager().Playing);
    EXPECT_EQ(Manager().currentlyPlayingItem, 0);
    EXPECT_EQ(played, (Ids_{"b", "a"}));
    // With loop on the same track starts again.
    Manager().Loop = true;
    ASSERT_TRUE(UntilPlaying("a"));
    // With Loop on, the playing id is "a" before and after the restart and cannot show it. The
    // list of reported plays can: it holds b, a so far, and a third entry means that the track was
    // started again.
    ASSERT_TRUE(Engine::RunUntil([this] { return played.size() == 3; }));
    EXPECT_EQ(played.back(), "a");
}

TEST_F(PlaylistFixture, RemovingThePlayingTrackPlaysTheOneInItsPlaceOrStopsAfterTheLast) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b", "c"}));
    // The app is put on the player screen first, so that the later return to the playlist state is
    // a visible change.
    mobileStates::Instance->appState(mbStates::audioPlayer);
    Manager().PlayTrack(Track("b"), false);
    Manager().RemoveTrack(Track("b"));
    EXPECT_EQ(Ids(), (Ids_{"a", "c"}));
    // Removing row 1 of a, b, c moves "c" into row 1, and playback goes on from that same
    // position. Advancing as well would skip "c" and wrap to "a".
    EXPECT_EQ(PlayingId(), "c") << "the track that moved into its position";
    EXPECT_TRUE(Manager().Playing);
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["a","c"])");

    // Nothing moves into the place of the last row, and here the manager stops instead of wrapping
    // to "a" as it does when a track ends. The position left behind, 0, is a valid row of the
    // one-track list.
    Manager().RemoveTrack(Track("c"));  // now the last one
    EXPECT_EQ(Ids(), (Ids_{"a"}));
    EXPECT_FALSE(Manager().Playing);
    EXPECT_FALSE(Manager().PlayingAudio);
    EXPECT_EQ(Manager().currentlyPlayingItem, 0);
    EXPECT_EQ(State(), mbStates::playlist);
    RunSeconds(0.2);
    EXPECT_FALSE(Channel().IsPlaying());

    // Removing a track that is not in the list changes nothing but is stored.
    Settings::SetString(Database::PlaylistKey, "[]");
    Manager().RemoveTrack(Track("d"));
    // The setting was overwritten with an empty list just before, so this passes only if
    // RemoveTrack writes the list out even when it found nothing to remove.
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["a"])");
    Manager().ClearPlaylist();
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), "[]");
}

TEST_F(PlaylistFixture, ATrackFadesInToTheSliderAndOutOverItsLastFiveSeconds) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    Manager().Volume = 0.5f;
    Manager().PlayTrack(Track("a"), false);
    EXPECT_EQ(Channel().Volume(), 0) << "from silence";
    // The fade-in speed is 0.2 of full volume per second, so this is the rise expected in a single
    // frame.
    const float step = 0.2f * kPlaylistStep;
    float last = 0, peak = 0;
    double reachedAt = -1;
    int frames = 0;
    // The loop checks the volume on every frame of "a" in three phases: rising, held, falling. The
    // cap of 864 frames keeps a track that never ends from hanging the test.
    while (PlayingId() == "a" && frames++ < 12 * 72) {
        Engine::Frame();
        // The frame may already have switched to "b", whose volume starts at 0. Leaving at once
        // keeps the last value that of "a", which the check for a silent end needs.
        if (PlayingId() != "a") break;
        const float v = Channel().Volume();
        const double t = Channel().CurrentTimeMs() / 1000, left = Channel().DurationMs() / 1000 - t;
        // Until the duration is known and the channel runs, the time left means nothing and the
        // fade has not moved, so these frames are passed over without touching the last volume.
        if (Channel().DurationMs() <= 0 || !Channel().IsPlaying()) continue;
        if (reachedAt < 0) {
            // Rising by 0.2 per second until the slider's value.
            EXPECT_NEAR(v - last, step, 1e-4f) << "at " << t << " s";
            if (v >= 0.5f) reachedAt = t;
        } else if (left > 5.05) {
            // Frames between 5.05 and 4.95 seconds before the end are not checked, because the
            // fade-out may begin on either side of a frame there.
            EXPECT_FLOAT_EQ(v, 0.5f) << "held at the slider's value at " << t << " s";
        } else if (left < 4.95) {
            EXPECT_LT(v, last + 1e-6f) << "falling at " << t << " s";
            // The fade-out is a straight line from the slider's value to zero, computed from the
            // time left: with 2 seconds to go it is 0.5 * 2 / 5 = 0.2.
            EXPECT_NEAR(v, 0.5f * left / 5, 0.01f) << "at " << t << " s";
        }
        peak = std::max(peak, v);
        last = v;
    }
    EXPECT_NEAR(reachedAt, 2.5, 0.1) << "0.5 at 0.2 per second";
    // The fade-in moves in whole steps, so its last one may pass the slider's value, but by no
    // more than a single step.
    EXPECT_LE(peak, 0.5f + step);
    EXPECT_LT(last, 0.01f) << "silent at its end";
    EXPECT_EQ(PlayingId(), "b");
    EXPECT_EQ(Channel().Volume(), 0) << "the next track starts from silence";

    // A move of the slider holds once the fade-in is over.
    ASSERT_TRUE(Engine::RunUntil([] { return !Manager().fadingIn; }));
    Manager().Volume = 0.3f;
    Engine::Frame();
    EXPECT_FLOAT_EQ(Channel().Volume(), 0.3f);
}

TEST_F(PlaylistFixture, ATrackShorterThanTheFadeStaysUnderItsFadeOutAndEndsSilent) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"short", "a"}));
    Manager().Volume = 1;
    Manager().PlayTrack(Track("short"), false);
    int frames = 0;
    float last = 0;
    while (PlayingId() == "short" && frames++ < 6 * 72) {
        Engine::Frame();
        if (PlayingId() != "short" || Channel().DurationMs() <= 0) continue;
        const double left = (Channel().DurationMs() - Channel().CurrentTimeMs()) / 1000;
        last = Channel().Volume();
        // Two lines limit the volume: 0.2 * 3, all that the fade-in can reach in three seconds,
        // and left / 5, the fade-out at full volume. With 2 seconds left the limit is 0.4, plus
        // 0.02 of tolerance. A fade-in that ignored the coming end would break the second one.
        EXPECT_LE(last, std::min(0.2 * 3, left / 5) + 0.02) << "with " << left << " s left";
    }
    EXPECT_LT(last, 0.02f);
    EXPECT_EQ(PlayingId(), "a");
}

TEST_F(PlaylistFixture, ASessionEndsOnTheFrameItsEndTimeComes) {
    Boot();
    Time::UseSimulated(0.25f);  // 5 minutes in 1,200 frames
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    mobileStates::Instance->appState(mbStates::audioPlayer);
    const auto start = Time::WallNow();
    // The end is a point on the wall clock, and Time::WallNow advances with the simulated frames,
    // so five minutes pass without being waited for.
    Manager().SessionEnd = start + std::chrono::minutes(5);
    Manager().PlayTrack(Track("a"), false);
    ASSERT_TRUE(Engine::RunUntil([&] { return !Manager().Playing; }, 600)) << "the session never ended";
    const double after = std::chrono::duration<double>(Time::WallNow() - start).count();
    EXPECT_GE(after, 300);
    // The end is noticed when a frame runs, so it can come up to one frame of 0.25 seconds late;
    // the last term only absorbs rounding.
    EXPECT_LE(after, 300 + 0.25 + 1e-3) << "it ends on the frame it is due";
    EXPECT_FALSE(Manager().PlayingAudio);
    EXPECT_EQ(State(), mbStates::playlist);
    EXPECT_GT(played.size(), 30u) << "the list went round while it lasted";
    // Playing again after the end stops on the next frame; the end stays set.
    Manager().PlayTrack(Track("b"), false);
    // PlayTrack does not look at the session end; the check made on each frame does. The end stays
    // in the past, so playback cannot go on until it is cleared or moved.
    Engine::Frame();
    EXPECT_FALSE(Manager().Playing);
    EXPECT_TRUE(Manager().SessionEnd);
}

TEST_F(PlaylistFixture, ATrackThatCannotBePlayedIsSkippedAndARoundOfFailuresStops) {
    Boot();
    for (const char* bad : {"gone", "noise"}) {
        SCOPED_TRACE(bad);
        Manager().SetAudioPlaylist(Tracks({"a", bad, "b"}));
        Manager().PlayTrack(Track(bad), false);
        ASSERT_TRUE(UntilPlaying("b")) << "the playlist stalled on " << bad;
        EXPECT_TRUE(Manager().Playing);
        // The failed track is still remembered while "b" plays, so the screen has time to name it.
        // It is forgotten when PlayTrack is called again, not when the next track succeeds.
        ASSERT_TRUE(Manager().FailedTrack());
        EXPECT_EQ(Manager().FailedTrack()->Id, bad);
        EXPECT_FALSE(Manager().AllTracksFailed());
        const std::string title = Track(bad).Title.value_or("");
        EXPECT_NE(Manager().FailureText().find(title), std::string::npos) << Manager().FailureText();
        // Choosing a track again clears the news.
        Manager().PlayTrack(Track("a"), false);
        EXPECT_EQ(Manager().FailureText(), "");
    }
    // Nothing playable: one round, then it stops and says so.
    mobileStates::Instance->appState(mbStates::audioPlayer);
    Manager().SetAudioPlaylist(Tracks({"gone", "noise"}));
    Manager().PlayTrack(Track("noise"), false);
    // From "noise" in the last row the skip wraps to "gone". When that fails too, every row has
    // had its turn and the manager stops, where skipping on would go round forever.
    ASSERT_TRUE(Engine::RunUntil([] { return !Manager().Playing; }, 30));
    EXPECT_TRUE(Manager().AllTracksFailed());
    EXPECT_EQ(Manager().FailureText(), "None of the tracks could be played.");
    EXPECT_FALSE(Manager().PlayingAudio);
    EXPECT_EQ(State(), mbStates::playlist);
    // The record covers the whole test, and a track that fails is reported like any other: gone,
    // b, a from the first pass, noise, b, a from the second, and then one round of noise and gone.
    // A third entry there would mean a second round.
    EXPECT_EQ(played, (Ids_{"gone", "b", "a", "noise", "b", "a", "noise", "gone"}));
}

TEST_F(PlaylistFixture, ThePlayerScreenNamesTheTrackThatCouldNotBePlayed) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"a", "gone", "b"}));
    {
        BuildScope scope;
        RegisterCategoryItemTemplate();
        RegisterTagToggleTemplate();
        RegisterContentItemTemplates();
        RegisterPlaylistTrackTemplate();
        Canvas* canvas = Ui::CreateCanvas("Canvas");
        // The canvas and group names form the start of the paths looked up below, so "Canvas" and
        // "Audio" must agree with them.
        Object* panel = widgets::Group(canvas->GetObject(), "Audio");
        widgets::Label(panel, "Title", "Music", widgets::Style::Display);
        BuildAudioArea(panel, nullptr, nullptr);
    }
    mobileStates::Instance->appState(mbStates::audioPlayer);
    Engine::RunFrames(3);
    Object* notice = SceneManager::FindObject("Canvas/Audio/Content/Player/Notice");
    Object* title = SceneManager::FindObject("Canvas/Audio/Content/Player/Title");
    Button* next = SceneManager::FindObject("Canvas/Audio/Content/Player/Controls/NextButton")->GetComponent<Button>();
    ASSERT_TRUE(notice && title && next);
    ASSERT_EQ(PlayingId(), "a") << "the player loads the list's first track";
    EXPECT_FALSE(notice->ActiveInHierarchy());

    next->onClick.Invoke();  // to the track whose file is gone
    ASSERT_TRUE(UntilPlaying("b")) << "the playlist stalled on the missing track";
    // The title and the notice speak of different tracks here: the title follows the one that
    // plays, the notice keeps naming the one that was skipped.
    EXPECT_EQ(title->GetComponent<Text>()->GetText(), "Track B");
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_NE(notice->GetComponent<Text>()->GetText().find("Gone Track"), std::string::npos)
        << notice->GetComponent<Text>()->GetText();

    next->onClick.Invoke();  // the user moves on: the news goes
    // "b" is the last of the three rows, so the button wraps to "a" and does not run into the
    // missing track again, which would bring the notice back.
    ASSERT_TRUE(UntilPlaying("a"));
    EXPECT_FALSE(notice->ActiveInHierarchy());
}

TEST_F(PlaylistFixture, EachUserHasTheirOwnPlaylistAndSigningOutStopsTheMusic) {
    FbDatabase::User ann;
    ann.localId = "ann";
    ann.AudioPlaylist = std::vector<std::string>{"a", "b"};
    // The user is signed in before Boot, so the first load must take the record's list and pass
    // over the guest's list in the settings.
    Auth::User = ann;
    Settings::SetString(Database::PlaylistKey, R"(["d"])");  // a guest's, earlier on this device
    Boot();
    EXPECT_EQ(Ids(), (Ids_{"a", "b"}));
    Manager().PlayTrack(Track("a"), false);
    ASSERT_TRUE(UntilPlaying("a"));

    Auth::LogOut();
    EXPECT_FALSE(Manager().Playing);
    EXPECT_FALSE(Manager().PlayingAudio);
    RunSeconds(0.2);
    EXPECT_FALSE(Channel().IsPlaying());
    // A guest next: the device's own list, and a change goes to the device's setting only.
    Manager().GetAudioPlaylist();
    // The guest's list is not there as soon as it is asked for, so frames are run until the cache
    // holds it. The signed-in user further down gets theirs from the call itself.
    ASSERT_TRUE(Engine::RunUntil([] { return Database::CachedPlaylist() != nullptr; }));
    EXPECT_EQ(Ids(), (Ids_{"d"}));
    Manager().AddToPlaylist(Tracks({"c"}));
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["d","c"])");

    // Then another user: theirs, and what they store goes into their record.
    FbDatabase::User bo;
    bo.localId = "bo";
    bo.AudioPlaylist = std::vector<std::string>{"c"};
    Auth::User = bo;
    EXPECT_EQ(Manager().GetAudioPlaylist().size(), 1u);
    EXPECT_EQ(Ids(), (Ids_{"c"}));
    Manager().AddToPlaylist(Tracks({"a"}));
    // A signed-in user's change goes into Auth::User, so the setting must still hold d, c from the
    // guest before.
    EXPECT_EQ(Auth::User->AudioPlaylist, (Ids_{"c", "a"}));
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["d","c"])") << "the guest's list is left alone";
}

// The text up to the first space must be a plain whole number. A leading space makes that word
// empty, "5min" has letters in it, a sign or a decimal point is refused, and 99999999999 does not
// fit an int; all of these mean no limit, not an error.
TEST(SessionLength, TheFirstWordIsTheMinutesOrThereIsNoLimit) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"5 minutes", 5},     {"30 minutes", 30}, {"60 min", 60},       {"90", 90},      {"No limit", std::nullopt},
        {"", std::nullopt},   {" 5 minutes", std::nullopt},             {"5min", std::nullopt},
        {"-5 minutes", std::nullopt}, {"1.5 hours", std::nullopt},      {"99999999999 minutes", std::nullopt},
    };
    for (const auto& [text, minutes] : cases) EXPECT_EQ(AudioPlaylistController::SessionMinutes(text), minutes) << '"' << text << '"';
}

}  // namespace
}  // namespace lv::test
