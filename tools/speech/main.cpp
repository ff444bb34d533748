// lumivale-speech: what the app's offline recogniser hears in a recording.
//   lumivale-speech [--general] [--whole] [--model-dir DIR] FILE.wav
// The recording (16 kHz mono; other rates and formats are converted) goes through the
// same voice detection and decoder as the microphone does in the app. For each utterance
// it prints the best alternative on one line and the others after it, an empty line
// between utterances. Nothing recognised: no output, a note on standard error, exit 0.
#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/engine/Log.h"
#include "platform/fs/Paths.h"
#include "platform/media/SoundClip.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechStream.h"

using namespace lv;

int main(int argc, char** argv) {
    CLI::App app{"Recognises speech in a recording with the app's offline recogniser (US English)."};
    std::string file, modelDir, mediaDir, language = "en-US";
    bool general = false, whole = false;
    app.add_option("FILE", file, "recording (WAV, 16 kHz mono)")->required();
    app.add_flag("--general", general, "the general US-English model alone, without the experiences' domain model");
    app.add_flag("--whole", whole, "no voice detection: the whole recording is one utterance");
    app.add_option("--model-dir", modelDir, "folder of the PocketSphinx models (default: $LUMIVALE_SPEECH_MODEL_DIR, else /usr/share/pocketsphinx/model)");
    app.add_option("--media-dir", mediaDir, "the app's media folder, whose speech/ holds the domain model");
    app.add_option("--language", language, "language of the speech")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    if (!modelDir.empty()) SpeechModel::SetModelDir(modelDir);
    if (!mediaDir.empty()) Paths::SetMediaDir(mediaDir);
    std::string error;
    auto model = SpeechModel::Find(language, &error);
    if (!model) {
        std::cerr << "lumivale-speech: " << error << "\n";
        return 1;
    }
    PocketSphinxDecoder::Options options;
    options.useDomain = !general;
    auto decoder = PocketSphinxDecoder::Open(*model, options, &error);
    if (!decoder) {
        std::cerr << "lumivale-speech: " << error << "\n";
        return 1;
    }
    Log::SetQuiet(true);  // the decoder of a file that cannot be read says why below
    auto clip = SoundClip::Load(file, 16000, 1);
    Log::SetQuiet(false);
    if (!clip) {
        std::cerr << "lumivale-speech: cannot read a recording from " << file << "\n";
        return 1;
    }
    std::vector<int16_t> pcm(clip->samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples[i], -1.f, 1.f) * 32767.f));

    SpeechStream stream(*decoder, !whole);
    auto utterances = stream.Feed(pcm);
    auto rest = stream.Finish(true);
    utterances.insert(utterances.end(), rest.begin(), rest.end());
    bool any = false;
    for (const auto& u : utterances) {
        for (const auto& r : u.result.results) {
            if (any) std::cout << "\n";
            for (const auto& a : r.alternatives) std::cout << a.transcript << "\n";
            any = true;
        }
    }
    if (!any) std::cerr << "lumivale-speech: no speech recognised in " << file << "\n";
    return 0;
}
