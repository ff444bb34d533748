/*
 * Drives a MediaPlayer through opening, playing, seeking, looping, failing and closing, and checks
 * its position, events and pictures. Two kinds of time are in play: RunSeconds moves the playback
 * clock by a known amount, while RunUntilReal waits for work that takes real time, such as opening
 * and decoding. Positions can therefore be compared to the millisecond right after RunSeconds, but
 * pictures need a wait first. EventLog records events for checks of count, order and thread. Some
 * behaviour is set on MediaSystem and not on a player, so it outlasts the player that was tested
 * with it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/media/MediaFiles.h"
#include "platform/media/MediaTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

class MediaPlayerTest : public MediaTest {};

TEST_F(MediaPlayerTest, OpensPausedWithTheFilesDurationSizeAndStreams) {
    struct Case { MediaKind kind; bool video, audio; };
    const Case cases[] = {{MediaKind::VideoWithSound, true, true},
                          {MediaKind::VideoOnly, true, false},
                          {MediaKind::SoundOnly, false, true}};
    for (const auto& c : cases) {
        LV_MEDIA_FILE(path, c.kind);
        SCOPED_TRACE(path);
        auto p = MediaPlayer::Create();
        EventLog log;
        log.Attach(*p);
        ASSERT_TRUE(OpenPaused(*p, path)) << p->LastError();
        EXPECT_FALSE(p->IsPlaying());
        EXPECT_TRUE(p->IsPaused());
        EXPECT_EQ(p->HasVideo(), c.video);
        EXPECT_EQ(p->HasAudio(), c.audio);
        // Without ffprobe this is negative and the comparison is left out; the other checks still
        // run.
        const double probed = ProbeDurationMs(path);
        if (probed > 0) {
            EXPECT_NEAR(p->DurationMs(), probed, 1.0);
        }
        EXPECT_EQ(log.Count(MediaEvent::MetaDataReady), 1);
        EXPECT_EQ(log.Count(MediaEvent::ReadyToPlay), 1);
        EXPECT_EQ(log.Count(MediaEvent::Started), 0);
        // Handlers must run on the thread that drives the engine, so that they can touch engine
        // state without locks.
        for (auto id : log.threads) EXPECT_EQ(id, std::this_thread::get_id());
        EXPECT_FLOAT_EQ(p->BufferingProgress(), 1.f);
        if (c.video) {
            // The first picture shows while paused, at the decoded size.
            ASSERT_TRUE(RunUntilReal([&] { return !p->Texture()->Empty(); }));
            EXPECT_EQ(p->Texture()->width, p->VideoWidth());
            EXPECT_EQ(p->Texture()->height, p->VideoHeight());
            ASSERT_TRUE(p->Texture()->planes);
            EXPECT_TRUE(p->Texture()->planes->Valid());
            EXPECT_EQ(p->Texture()->planes->width, p->VideoWidth());
            EXPECT_EQ(p->Texture()->planes->height, p->VideoHeight());
            EXPECT_EQ(log.Count(MediaEvent::FirstFrameReady), 1);
        }
        EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    }
}

TEST_F(MediaPlayerTest, WidePicturesAreScaledDownToTheTextureLimit) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    // A limit of 0 means no limit. The 320x180 file becomes 160x90 at 160; at 100 the exact height
    // would be 56.25, so the tolerance of 2 leaves room for rounding to an even number.
    for (const int limit : {0, 160, 100}) {
        SCOPED_TRACE(limit);
        MediaSystem::SetMaxVideoWidth(limit);
        auto p = MediaPlayer::Create();
        ASSERT_TRUE(OpenPaused(*p, path));
        ASSERT_TRUE(RunUntilReal([&] { return !p->Texture()->Empty(); }));
        const int w = p->VideoWidth(), h = p->VideoHeight();
        const auto& t = *p->Texture();
        if (limit == 0 || w <= limit) {
            EXPECT_EQ(t.width, w);
            EXPECT_EQ(t.height, h);
        } else {
            EXPECT_EQ(t.width, limit);
            EXPECT_NEAR(t.height, double(h) * limit / w, 2.0);  // aspect kept, even size
            EXPECT_EQ(t.height % 2, 0);
        }
        ASSERT_TRUE(t.planes);
        EXPECT_TRUE(t.planes->Valid());
        EXPECT_EQ(t.planes->width, t.width);
        EXPECT_EQ(t.planes->height, t.height);
    }
    // The limit is shared by all players, so it is set again here for the tests that follow.
    MediaSystem::SetMaxVideoWidth(2048);
}

TEST_F(MediaPlayerTest, ClockFollowsSimulatedTimeOnlyWhilePlaying) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(OpenPaused(*p, path));
    // Half a second passes on a paused player, which shows that being opened is not enough to move
    // the clock.
    RunSeconds(0.5);
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    p->Play();
    RunSeconds(1.0);
    EXPECT_NEAR(p->CurrentTimeMs(), 1000.0, 1.0);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(log.Count(MediaEvent::Started), 1);
    p->Pause();
    RunSeconds(1.0);
    EXPECT_NEAR(p->CurrentTimeMs(), 1000.0, 1.0);
    p->Play();
    RunSeconds(0.5);
    EXPECT_NEAR(p->CurrentTimeMs(), 1500.0, 1.0);
    p->Stop();
    Engine::Frame();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
}

TEST_F(MediaPlayerTest, AutoPlayStartsOnceOpened) {
    LV_MEDIA_FILE(path, MediaKind::VideoOnly);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true));
    // OpenMedia returns before the media is open, so the automatic start can't have happened yet.
    EXPECT_FALSE(p->IsPlaying());
    ASSERT_TRUE(RunUntilReal([&] { return p->IsOpened(); }));
    EXPECT_TRUE(p->IsPlaying());
    // Stop before the open completes cancels the auto-start.
    ASSERT_TRUE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true));
    p->Stop();
    ASSERT_TRUE(RunUntilReal([&] { return p->IsOpened(); }));
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(MediaPlayerTest, EndFinishesOnceOrLoops) {
    LV_MEDIA_FILE(video, MediaKind::VideoOnly);
    LV_MEDIA_FILE(sound, MediaKind::SoundOnly);
    for (auto [path, loop] : {std::pair{video, false}, std::pair{video, true}, std::pair{sound, false},
                              std::pair{sound, true}}) {
        SCOPED_TRACE(path + (loop ? " looping" : " once"));
        auto p = MediaPlayer::Create();
        EventLog log;
        log.Attach(*p);
        p->SetLooping(loop);
        ASSERT_TRUE(OpenPaused(*p, path));
        const double duration = p->DurationMs();
        ASSERT_GT(duration, 1000.0);
        p->Play();
        // Half a second more than the duration. A looping player of 3000 ms runs 3500 ms and
        // stands near 500 in the second round, while one that plays once has stopped exactly at
        // its duration.
        RunSeconds(duration / 1000.0 + 0.5);
        if (loop) {
            // Going round is not an end: a handler waiting for FinishedPlaying hears nothing while
            // looping is on.
            EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 0);
            EXPECT_TRUE(p->IsPlaying());
            EXPECT_NEAR(p->CurrentTimeMs(), 500.0, kStep * 1000.0);
        } else {
            EXPECT_EQ(log.Count(MediaEvent::FinishedPlaying), 1);
            EXPECT_TRUE(p->IsFinished());
            EXPECT_FALSE(p->IsPlaying());
            EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), duration);
            // Play after the end starts over.
            p->Play();
            RunSeconds(0.5);
            // Starting over may use up a frame for the seek, so the position may lag by one step.
            EXPECT_NEAR(p->CurrentTimeMs(), 500.0, kStep * 1000.0 + 1.0);
            EXPECT_FALSE(p->IsFinished());
        }
    }
}

TEST_F(MediaPlayerTest, SeeksRaiseStartAndFinishInOrderAndClamp) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(OpenPaused(*p, path));
    // The first picture raises an event of its own. Waiting for it here keeps it out of the lists
    // compared below.
    ASSERT_TRUE(RunUntilReal([&] { return log.Count(MediaEvent::FirstFrameReady) == 1; }));
    const double duration = p->DurationMs();
    struct Case { bool fast; double to, expect; };
    // Targets outside the media are clamped: -300 gives 0 and 1e9 gives the duration.
    const Case cases[] = {{false, 1500, 1500}, {true, 700, 700}, {false, -300, 0}, {false, 1e9, duration}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        log.events.clear();
        if (c.fast) p->SeekFast(c.to);
        else p->Seek(c.to);
        EXPECT_TRUE(p->IsSeeking());
        // The position reports the target at once, before any frame has run; the next frame
        // completes the seek.
        EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), c.expect);
        Engine::Frame();
        EXPECT_FALSE(p->IsSeeking());
        // The whole list is compared, so a paused seek to the very end must not raise
        // FinishedPlaying either.
        const std::vector<MediaEvent> want = {MediaEvent::StartedSeeking, MediaEvent::FinishedSeeking};
        EXPECT_EQ(log.events, want);
    }
}

TEST_F(MediaPlayerTest, SimulatedSeekTimeHoldsTheClockUntilTheSeekCompletes) {
    LV_MEDIA_FILE(path, MediaKind::VideoOnly);
    // A seek now takes 1.5 s of simulated time. After 1.4 s it is still under way and the clock
    // stands at 500; after 1.6 s it is done and the clock has moved on.
    MediaSystem::SetSimulatedSeekSeconds(1.5);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    p->Seek(500);
    RunSeconds(1.4);
    EXPECT_TRUE(p->IsSeeking());
    EXPECT_EQ(log.Count(MediaEvent::FinishedSeeking), 0);
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 500.0);
    RunSeconds(0.2);
    EXPECT_FALSE(p->IsSeeking());
    EXPECT_EQ(log.Count(MediaEvent::FinishedSeeking), 1);
    EXPECT_GT(p->CurrentTimeMs(), 500.0);
}

// Frame n of the ramp is grey 16 + 2n.
double RampFrameOf(const Texture& t) { return t.planes ? (t.planes->RgbAt(0, 0)[0] - 16.0) / 2.0 : -1; }

TEST_F(MediaPlayerTest, SeekShowsThePictureAtTheTarget) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, path));
    // The targets go both backward and forward. The ramp is coded with a key frame every 15
    // pictures, so 2600 ms, which is frame 78, lies three pictures past the key frame at 75.
    // Stopping at the key frame would miss by 3, while the check allows less than 1.
    for (double ms : {2000.0, 1000.0, 2600.0}) {
        SCOPED_TRACE(ms);
        p->Seek(ms);
        const double want = ms / 1000.0 * 30.0;
        // Paused: the picture must settle on the frame at the target, not on the key frame.
        ASSERT_TRUE(RunUntilReal([&] { return std::abs(RampFrameOf(*p->Texture()) - want) < 1.0; }, 20))
            << "shows frame " << RampFrameOf(*p->Texture());
    }
}

TEST_F(MediaPlayerTest, PlayingPresentsPicturesUpToTheClock) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    // Simulated time runs ahead of decoding, so after this second the clock is at frame 30 while
    // the picture may be far behind.
    RunSeconds(1.0);
    p->Pause();
    // However far decoding lagged, the picture catches up with the clock and no further.
    ASSERT_TRUE(RunUntilReal([&] { return RampFrameOf(*p->Texture()) > 26.0; }, 20));
    // Gives the decoder at least 40 ms more of real time, in which a player that ignored the clock
    // would run past frame 30.
    for (int i = 0; i < 20; ++i) {
        Engine::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Half a frame of slack absorbs rounding of the grey value but still rejects frame 31.
    EXPECT_LE(RampFrameOf(*p->Texture()), 30.5);
    EXPECT_GT(p->Stats().framesPresented, 1u);
}

TEST_F(MediaPlayerTest, LoopingStartsThePicturesOver) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    auto p = MediaPlayer::Create();
    p->SetLooping(true);
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    // The 3 s ramp is passed once and then 0.5 s more, which puts the clock at frame 15 of the
    // second round.
    RunSeconds(p->DurationMs() / 1000.0 + 0.5);
    p->Pause();
    EXPECT_NEAR(p->CurrentTimeMs(), 500.0, 1.0);
    // The second time round, the picture follows the clock from the first frame again.
    ASSERT_TRUE(RunUntilReal([&] { return std::abs(RampFrameOf(*p->Texture()) - 15.0) < 1.0; }, 20))
        << "shows frame " << RampFrameOf(*p->Texture());
}

TEST_F(MediaPlayerTest, RewindKeepsPlayingAndStopRewindsPaused) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    RunSeconds(1.0);
    // Unlike Stop, this leaves the player running: the position drops to 0 at once and playback
    // goes on without another Play.
    p->Rewind();
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    RunSeconds(0.5);
    EXPECT_TRUE(p->IsPlaying());
    // One frame of 20 ms goes to the seek, so 500 ms of running yields 480.
    EXPECT_NEAR(p->CurrentTimeMs(), 480.0, 1.0);  // the seek completes in the first frame
    p->Stop();
    // These frames complete the seek started by Stop. Play then has nothing left to wait for, and
    // the next 0.5 s counts in full, 500 and not 480.
    RunSeconds(0.5);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    p->Play();  // the rewind of Stop completed while paused
    RunSeconds(0.5);
    EXPECT_NEAR(p->CurrentTimeMs(), 500.0, 1.0);
}

TEST_F(MediaPlayerTest, EveryPictureIsConvertedWhenLatePicturesAreKept) {
    LV_MEDIA_FILE(path, MediaKind::LumaRamp);
    // With late pictures kept, the count no longer depends on how fast the machine decodes, so it
    // can be checked exactly.
    MediaSystem::SetSkipLatePictures(false);
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    RunSeconds(p->DurationMs() / 1000.0 + 0.5);  // far ahead of decoding
    EXPECT_TRUE(p->IsFinished());
    // The clock reaches the end first, and decoding must still work through the remaining pictures
    // after that.
    EXPECT_TRUE(RunUntilReal([&] { return p->Stats().framesDecoded >= 90; }, 20));
    // The wait above stops at 90 or more; this check also rejects a picture counted twice.
    EXPECT_EQ(p->Stats().framesDecoded, 90u);  // 3 s at 30 fps
    MediaSystem::SetSkipLatePictures(true);
}

TEST_F(MediaPlayerTest, UnreadableMediaStaysClosedAndSaysWhy) {
    LV_MEDIA_FILE(notMedia, MediaKind::NotMedia);
    const std::string missing = std::string(LV_BINARY_DIR) + "/no-such-file.mp4";
    for (const std::string& path : {missing, notMedia}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        auto p = MediaPlayer::Create();
        EventLog log;
        log.Attach(*p);
        // A bad file is found out later, so the call itself succeeds and the failure arrives as an
        // Error event. An empty path, tried at the end of the test, is refused at once with false.
        EXPECT_TRUE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true));
        ASSERT_TRUE(RunUntilReal([&] { return log.Count(MediaEvent::Error) > 0; }));
        // More frames after the error, so that a repeated Error or a belated automatic start would
        // show up in the checks below.
        RunSeconds(0.2);
        EXPECT_FALSE(p->IsOpened());
        EXPECT_FALSE(p->IsPlaying());
        EXPECT_EQ(p->DurationMs(), 0.0);
        EXPECT_EQ(log.Count(MediaEvent::Error), 1);
        EXPECT_LT(log.codes.back(), 0);
        EXPECT_EQ(log.Count(MediaEvent::ReadyToPlay), 0);
        EXPECT_FALSE(p->LastError().empty());
        // The log has to name the path, so that someone reading it can tell which file failed.
        EXPECT_TRUE(capture.Contains(path)) << capture.All();
        // Calls on a player that did not open do nothing.
        p->Play();
        p->Seek(1000);
        Engine::Frame();
        EXPECT_FALSE(p->IsPlaying());
    }
    auto p = MediaPlayer::Create();
    LogCapture capture;
    EXPECT_FALSE(p->OpenMedia(MediaPathType::AbsolutePathOrUrl, "", true));
    EXPECT_FALSE(capture.Lines().empty());
}

TEST_F(MediaPlayerTest, RelativeNamesResolveAgainstTheMediaFolder) {
    LV_MEDIA_FILE(path, MediaKind::VideoOnly);
    const std::filesystem::path file(path);
    MediaSystem::SetMediaFolder(file.parent_path().string());
    // The folder and the name are joined with a slash, whereas an address passed as
    // AbsolutePathOrUrl comes back unchanged.
    EXPECT_EQ(MediaPlayer::ResolvePath(MediaPathType::RelativeToMediaFolder, file.filename().string()),
              file.parent_path().string() + "/" + file.filename().string());
    EXPECT_EQ(MediaPlayer::ResolvePath(MediaPathType::AbsolutePathOrUrl, "http://127.0.0.1/x.mp4"),
              "http://127.0.0.1/x.mp4");
    auto p = MediaPlayer::Create();
    ASSERT_TRUE(p->OpenMedia(MediaPathType::RelativeToMediaFolder, file.filename().string(), false));
    EXPECT_TRUE(RunUntilReal([&] { return p->IsOpened(); }));
    // The folder is shared by all players; a later test must not resolve names against this one.
    MediaSystem::SetMediaFolder("");
}

TEST_F(MediaPlayerTest, ClosingOrDestroyingMidDecodeIsSafe) {
    LV_MEDIA_FILE(path, MediaKind::VideoWithSound);
    // Closed while opening, closed while playing, destroyed while playing, reopened.
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    p->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true);
    // No frame has run since OpenMedia, so this closes a player whose open is still pending.
    p->CloseMedia();
    EXPECT_FALSE(p->IsOpened());
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    for (int i = 0; i < 10; ++i) Engine::Frame();
    // Clears what opening and playing raised, so the list below holds just what closing causes.
    log.events.clear();
    p->CloseMedia();
    EXPECT_FALSE(p->IsOpened());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->Texture()->Empty());
    EXPECT_DOUBLE_EQ(p->CurrentTimeMs(), 0.0);
    // Runs on after the close to give work that was still under way a chance to report. Closing
    // must remain the sole event.
    RunSeconds(0.5);
    EXPECT_EQ(log.events, std::vector<MediaEvent>{MediaEvent::Closing});

    auto q = MediaPlayer::Create();
    q->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true);
    ASSERT_TRUE(RunUntilReal([&] { return q->IsOpened(); }));
    RunSeconds(0.3);
    q.reset();
    auto r = MediaPlayer::Create();
    r->OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true);
    r.reset();  // still opening
    RunSeconds(0.2);
    // The first player was closed in the middle of playing and must still open again, after two
    // others were destroyed at different stages.
    ASSERT_TRUE(OpenPaused(*p, path));
}

TEST_F(MediaPlayerTest, AHandlerMayDestroyThePlayer) {
    LV_MEDIA_FILE(path, MediaKind::VideoOnly);
    auto p = MediaPlayer::Create();
    int finished = 0;
    // The player is destroyed from inside its own event, so it must not use its members once the
    // handlers return. Counting comes before the reset, because the handler and its captures may
    // be gone afterwards.
    p->Events.Add(HandlerKey::Of(&finished), [&](MediaPlayer*, MediaEvent e, int) {
        if (e != MediaEvent::FinishedPlaying) return;
        ++finished;
        p.reset();
    });
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    // Read before running, since `p` is null once the handler has fired; the extra 0.2 s runs
    // frames without the player.
    const double seconds = p->DurationMs() / 1000.0;
    RunSeconds(seconds + 0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(p, nullptr);
}

TEST_F(MediaPlayerTest, ManyOperationsInAnyOrderKeepTheStateSound) {
    LV_MEDIA_FILE(av, MediaKind::VideoWithSound);
    LV_MEDIA_FILE(sound, MediaKind::SoundOnly);
    auto p = MediaPlayer::Create();
    EventLog log;
    log.Attach(*p);
    // The fixed seed repeats the same choices from run to run, so a failure can be reproduced.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 300; ++step) {
        // Values 10 and 11 do nothing, which leaves some steps that just let time pass.
        switch (next(12)) {
            case 0: p->OpenMedia(MediaPathType::AbsolutePathOrUrl, next(2) ? av : sound, next(2) == 0); break;
            case 1: p->CloseMedia(); break;
            case 2: case 3: p->Play(); break;
            case 4: p->Pause(); break;
            case 5: p->Stop(); break;
            case 6: p->Rewind(); break;
            // Targets reach 3999 ms, beyond the end of both files, so clamping is exercised too.
            case 7: p->Seek(next(4000)); break;
            case 8: p->SeekFast(next(4000)); break;
            case 9: p->SetLooping(next(2) == 0); break;
            default: break;
        }
        // Zero to five frames, so some operations follow each other with no frame between them and
        // meet requests that are still pending.
        const int frames = static_cast<int>(next(6));
        for (int i = 0; i < frames; ++i) Engine::Frame();
        // About one step in four gives the background work some real time; otherwise the
        // operations would mostly outrun it.
        if (next(4) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Four rules hold after any step, whether the media is opening, open or closed: the
        // position is not negative, it does not pass the duration, playing implies opened, and
        // playing excludes finished.
        ASSERT_GE(p->CurrentTimeMs(), 0.0);
        ASSERT_LE(p->CurrentTimeMs(), p->DurationMs());
        ASSERT_FALSE(p->IsPlaying() && !p->IsOpened());
        ASSERT_FALSE(p->IsPlaying() && p->IsFinished());
    }
    for (auto id : log.threads) ASSERT_EQ(id, std::this_thread::get_id());
    // Still fully usable afterwards.
    p->SetLooping(false);
    ASSERT_TRUE(OpenPaused(*p, av));
    p->Play();
    RunSeconds(0.5);
    EXPECT_NEAR(p->CurrentTimeMs(), 500.0, 1.0);
}

TEST_F(MediaPlayerTest, KeepsRunningAfterAnEngineReset) {
    LV_MEDIA_FILE(path, MediaKind::VideoOnly);
    // Created before the reset on purpose, so that this player was registered with the engine when
    // its hooks were dropped.
    auto p = MediaPlayer::Create();
    Engine::Reset();  // drops the engine's hooks; the player registers again
    ASSERT_TRUE(OpenPaused(*p, path));
    p->Play();
    RunSeconds(0.5);
    EXPECT_NEAR(p->CurrentTimeMs(), 500.0, 1.0);
}

}  // namespace

namespace {

// One colour coded in the ways videos come: every picture shows it again, whether its
// planes are taken as they are or converted first.
TEST_F(MediaPlayerTest, PicturesKeepTheirColourInEveryCodingAndRange) {
    // The same colour as 0xC86432 in the ffmpeg arguments: C8 is 200, 64 is 100 and 32 is 50.
    // Change both together.
    const std::array<int, 3> want{200, 100, 50};
    const std::string source = "-f lavfi -i color=c=0xC86432:s=64x32:r=30:d=0.2 -vf format=rgb24,";
    struct Case { const char* name; std::string args; };
    // The cases vary the matrix, the range, the chroma resolution, the bit depth and whether the
    // picture is YUV at all.
    const Case cases[] = {
        {"h264-420-bt601.mp4", source + "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p -c:v libx264 -qp 0 -f mp4"},
        {"h264-420-bt709.mp4", source + "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p -colorspace bt709 "
                                        "-c:v libx264 -qp 0 -f mp4"},
        {"h264-444.mp4", source + "scale=out_color_matrix=bt601:out_range=tv,format=yuv444p -c:v libx264 -qp 0 -f mp4"},
        {"mjpeg-full.avi", source + "scale=out_color_matrix=bt601:out_range=pc,format=yuvj420p -c:v mjpeg -q:v 1 -f avi"},
        {"ffv1-10bit.mkv", source + "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p10le -c:v ffv1 -f matroska"},
        {"png-rgb.mkv", "-f lavfi -i color=c=0xC86432:s=64x32:r=30:d=0.2 -vf format=rgb24 -c:v png -f matroska"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An existing file of that name is returned without looking at the arguments, so changed
        // arguments need a new name or an emptied folder.
        const std::string path = MadeWithFfmpeg(c.name, c.args);
        if (path.empty()) GTEST_SKIP() << "cannot make " << c.name << " (ffmpeg missing?)";
        auto p = MediaPlayer::Create();
        ASSERT_TRUE(OpenPaused(*p, path)) << p->LastError();
        ASSERT_TRUE(RunUntilReal([&] { return p->Texture()->planes != nullptr; }));
        const auto& planes = *p->Texture()->planes;
        EXPECT_EQ(planes.width, 64);
        EXPECT_EQ(planes.height, 32);
        const auto rgb = planes.RgbAt(32, 16);
        // The tolerance covers rounding and lossy coding but not a wrong matrix: BT.709 planes
        // read as BT.601 would give a red of about 191 instead of 200.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], want[i], 4) << "channel " << i;
    }
}

}  // namespace
