// lumivale-content-server: the program a clinic runs on its network to fill its headsets.
//   serve  --root DIR --brand ID [--brand ID...] [--bind 0.0.0.0] [--data-port 14435]
//          [--discovery-bind 0.0.0.0] [--discovery-port 14434] [--rate-limit BYTES/S] [--quiet]
//   import --root DIR --catalogue FILE [--media DIR] [--brand ID]
// `serve` first prints "discovery on udp://ADDRESS:PORT" and "serving http://ADDRESS:PORT/",
// then one line per request.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <mutex>

#include "content-server/ContentServer.h"
#include "content-server/Importer.h"

namespace fs = std::filesystem;
using namespace lv::cs;

namespace {

// Runs the server until SIGINT or SIGTERM arrives, then stops it and returns 0; a failed Start
// returns 1.
int Serve(ServerOptions options, bool quiet) {
    // Signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this must come before the
    // ContentServer exists. A thread with these signals unblocked could receive SIGTERM and end
    // the process before Stop ran.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a headset that hangs up must not end the server

    std::error_code ec;
    // A missing content folder brings a warning and no exit; the error code form keeps a path that
    // cannot be examined from throwing.
    if (!fs::is_directory(options.root / "content", ec))
        std::cerr << "lumivale-content-server: warning: " << (options.root / "content").string()
                  << " does not exist yet; fill the folder with `import` or a headset's store\n";

    auto out = std::make_shared<std::mutex>();
    // The lambda holds its own share of the mutex, so the lock lives as long as any copy of the
    // callback. quiet silences these lines, while the two start-up lines and errors still appear.
    ContentServer server(options, [out, quiet](const std::string& line) {
        if (quiet) return;
        std::lock_guard lock(*out);
        std::cout << line << '\n' << std::flush;
    });
    std::string why;
    if (!server.Start(&why)) {
        std::cerr << "lumivale-content-server: " << why << "\n";
        return 1;
    }
    {
        // Once Start has returned, request lines may already come from other threads; the lock
        // keeps the two address lines together.
        std::lock_guard lock(*out);
        // The ports come from the server, not the options, because an option of 0 leaves the
        // choice to the system.
        std::cout << "discovery on udp://" << options.discoveryBind << ":" << server.DiscoveryPort() << '\n'
                  << "serving http://" << options.bind << ":" << server.DataPort() << "/ from " << options.root.string()
                  << std::endl;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"lumivale-content-server: fills the headsets of a clinic over its own network"};
    // Exactly one subcommand must be given, so after parsing, not serve means import.
    app.require_subcommand(1);

    ServerOptions so;
    std::vector<std::string> brands;
    bool quiet = false;
    auto* serve = app.add_subcommand("serve", "Answer headsets of the given brands and serve the folder");
    serve->add_option("--root", so.root, "Folder laid out like a headset's store (content/...)")->required();
    serve->add_option("--brand", brands, "Brand id to answer for (repeatable)")->required();
    serve->add_option("--bind", so.bind, "Address for HTTP")->capture_default_str();
    serve->add_option("--data-port", so.dataPort, "HTTP port; 0 lets the system choose")->capture_default_str();
    serve->add_option("--discovery-bind", so.discoveryBind, "Address for the discovery datagrams")->capture_default_str();
    serve->add_option("--discovery-port", so.discoveryPort, "UDP port; 0 lets the system choose")->capture_default_str();
    serve->add_option("--threads", so.threads, "HTTP worker threads (0: one per core, at most 8)")->capture_default_str()->check(CLI::Range(0, 64));
    serve->add_option("--rate-limit", so.rateLimit, "Bytes per second for each transfer (0: no limit)")->capture_default_str();
    serve->add_flag("--quiet", quiet, "No request log");

    ImportOptions io;
    std::string brand;
    auto* import = app.add_subcommand("import", "Fill a folder from a catalogue and its media files");
    import->add_option("--root", io.root, "Folder to fill")->required();
    import->add_option("--catalogue", io.catalogue, "Catalogue file (out.json)")->required()->check(CLI::ExistingFile);
    import->add_option("--media", io.media, "Folder with Audio/ and Thumb/ (default: the catalogue's folder)")
        ->check(CLI::ExistingDirectory);
    import->add_option("--brand", brand, "Only the items this brand may show");

    // This macro returns from main itself, with the parser's exit code, on bad arguments and on
    // --help.
    CLI11_PARSE(app, argc, argv);

    try {
        if (*serve) {
            so.brands = {brands.begin(), brands.end()};
            return Serve(so, quiet);
        }
        // An empty --brand leaves io.brand unset, which AllowedFor reads as no filter.
        if (!brand.empty()) io.brand = brand;
        const ImportResult r = Import(io, [](const std::string& line) { std::cout << line << '\n' << std::flush; });
        // Items copied before the failure stay in the folder, though no totals are printed for
        // them.
        if (!r.error.empty()) {
            std::cerr << "lumivale-content-server: " << r.error << "\n";
            return 1;
        }
        // Whole units of 1024 * 1024 bytes, rounded down: 5,000,000 bytes show as 4 MB. Skipped
        // items do not change the exit code.
        std::cout << r.copied << " copied, " << r.unchanged << " already there, " << r.skipped << " skipped ("
                  << r.bytes / (1024 * 1024) << " MB copied) into " << io.root.string() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lumivale-content-server: " << e.what() << "\n";
        return 1;
    }
}
