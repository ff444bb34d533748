// The recognition benchmark's worker (bench/compare-speech runs it): decodes recordings
// through the app's voice detection and decoder, ours (grammar first) or the general
// US-English model alone, and prints one JSON object with the word errors, the CPU time
// spent against the seconds listened to, and per utterance the time from the end of
// speech to the result, with the quiet that tells the utterance is over and the decoding
// (which overlaps that quiet): as the time passed here ("latencies") and as it would on a
// core of its own, from this thread's CPU time ("ownCore"; other work on a shared machine
// stretches the first).
//   speech_program [--general] [--arg NAME VALUE]... [--domain-max-hmms N] [--tail S] [--end-pause S] LIST
//   LIST: lines "file.wav<TAB>reference<TAB>speech end (s)"; for trying settings out:
//   --arg, a decoder setting over ours ("--arg -beam 1e-50"); --domain-max-hmms, the
//   grammar search's limit of HMMs a frame; --tail and --end-pause, the voice detection's
//   quiet before decoding starts and before the utterance ends
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/media/SoundClip.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechStream.h"

using namespace lv;

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'')
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!w.empty())
            out.push_back(w), w.clear();
    }
    return out;
}

size_t EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<size_t> d(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t prev = d[0];
        d[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t keep = d[j];
            d[j] = std::min({d[j] + 1, d[j - 1] + 1, prev + static_cast<size_t>(a[i - 1] != b[j - 1])});
            prev = keep;
        }
    }
    return d[b.size()];
}

std::string Json(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    bool general = false;
    std::string list;
    std::vector<std::pair<std::string, std::string>> arguments;
    VoiceActivityDetector::Options vad;
    long domainMaxHmms = PocketSphinxDecoder::Options{}.domainMaxHmms;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--general") general = true;
        else if (a == "--arg" && i + 2 < argc) arguments.emplace_back(argv[i + 1], argv[i + 2]), i += 2;
        else if (a == "--domain-max-hmms" && i + 1 < argc) domainMaxHmms = std::stol(argv[++i]);
        else if (a == "--tail" && i + 1 < argc) vad.tailSeconds = std::stod(argv[++i]);
        else if (a == "--end-pause" && i + 1 < argc) vad.endPauseSeconds = std::stod(argv[++i]);
        else list = a;
    }
    std::string error;
    auto model = SpeechModel::Find("en-US", &error);
    if (!model) {
        std::cerr << error << "\n";
        return 1;
    }
    PocketSphinxDecoder::Options options;
    options.useDomain = !general;
    options.arguments = arguments;
    options.domainMaxHmms = domainMaxHmms;
    auto decoder = PocketSphinxDecoder::Open(*model, options, &error);
    if (!decoder) {
        std::cerr << error << "\n";
        return 1;
    }
    std::ifstream in(list);
    std::string line;
    size_t errors = 0, words = 0;
    double cpu = 0, listened = 0;
    std::ostringstream latencies, ownCore, mistakes;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, reference, end;
        if (!std::getline(fields, file, '\t') || !std::getline(fields, reference, '\t') || !std::getline(fields, end, '\t')) continue;
        const double speechEnd = std::stod(end);
        auto clip = SoundClip::Load(file, 16000, 1);
        if (!clip) return 1;
        std::vector<int16_t> pcm(clip->samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples[i], -1.f, 1.f) * 32767.f));
        listened += static_cast<double>(pcm.size()) / 16000;

        // 20 ms at a time, as the microphone delivers it. Decoding may start at a pause,
        // before the detector has decided that the utterance is over: the result is ready
        // when both the decision and that decoding are done.
        constexpr size_t kBlock = 320;
        SpeechStream stream(*decoder, true, vad);
        std::string heard;
        const double cpu0 = CpuSeconds();
        for (size_t at = 0; at < pcm.size(); at += kBlock) {
            const auto block = std::span(pcm).subspan(at, std::min<size_t>(kBlock, pcm.size() - at));
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuSeconds();
            auto done = stream.Feed(block);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const double tookCpu = ThreadCpuSeconds() - c0;
            for (const auto& u : done) {
                const double blockEnd = static_cast<double>(at + block.size()) / 16000;
                const bool decodedHere = u.decodeStart > static_cast<int64_t>(at);
                const double decodeFrom = static_cast<double>((u.decodeStart + kBlock - 1) / kBlock * kBlock) / 16000;
                // Once with the time as it passed on this machine (other work shares its
                // cores), once with this thread's CPU time: a core of its own.
                auto add = [&](std::ostringstream& to, double spent, double decoding) {
                    const double decided = blockEnd + spent - (decodedHere ? decoding : 0);
                    const double ready = std::max(decided, decodeFrom + decoding);
                    to << (to.tellp() > 0 ? "," : "") << "[" << std::max(0.0, decided - speechEnd) << "," << decoding << ","
                       << std::max(0.0, ready - speechEnd) << "]";
                };
                add(latencies, took, u.decodeSeconds);
                add(ownCore, tookCpu, u.decodeCpuSeconds);
                if (!u.result.results.empty()) heard += (heard.empty() ? "" : " ") + u.result.results[0].alternatives[0].transcript;
            }
        }
        for (const auto& u : stream.Finish(true))
            if (!u.result.results.empty()) heard += (heard.empty() ? "" : " ") + u.result.results[0].alternatives[0].transcript;
        cpu += CpuSeconds() - cpu0;
        const auto ref = Words(reference), hyp = Words(heard);
        const size_t e = EditDistance(ref, hyp);
        errors += e;
        words += ref.size();
        if (e) mistakes << (mistakes.tellp() > 0 ? "," : "") << "[\"" << Json(reference) << "\",\"" << Json(heard) << "\"]";
    }
    std::cout << "{\"errors\":" << errors << ",\"words\":" << words << ",\"cpu\":" << cpu << ",\"listened\":" << listened
              << ",\"latencies\":[" << latencies.str() << "],\"ownCore\":[" << ownCore.str() << "],\"mistakes\":[" << mistakes.str() << "]}\n";
    return 0;
}
