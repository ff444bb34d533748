// lumivale-devcloud: a local stand-in for the realtime database and the identity service.
//   serve     --data DIR --api-key-file FILE [--bind 127.0.0.1] [--port N]
//   add-user  --data DIR --email E [--password-file F | password on stdin] [--project P]
//   seed-demo --data DIR (--project P | --brand-file F)
//   devices   --url URL --brand-file F --email E [--password-file P]       (a caregiver's view)
//   device    --url URL --brand-file F --email E [--password-file P] --device ID
//   action    --url URL --brand-file F --email E [--password-file P] --device ID
//             (--play VIDEO [--music AUDIO] | --interactive ID | --menu | --click | --escape)
// The first line `serve` prints is "listening on http://HOST:PORT".
#include "devcloud/AtomicFile.h"
#include "devcloud/Caregiver.h"
#include "devcloud/Crypto.h"
#include "devcloud/DevCloud.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lv::devcloud;
using nlohmann::json;

namespace {

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Nothing but blanks: without this the substr below would start at npos and throw.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string ReadTextFile(const fs::path& path) {
    auto text = ReadWholeFile(path);
    if (!text) throw std::runtime_error("no such file: " + path.string());
    return *text;
}

// A brand file gives its FirebaseWebApiKey; any other file lists keys, one a line.
void AddApiKeys(const fs::path& file, std::set<std::string>& keys) {
    const std::string text = ReadTextFile(file);
    if (Trim(text).rfind('{', 0) == 0) {
        // With exceptions off, broken JSON gives a discarded value that is no object, so it ends
        // in the error below like a missing member.
        const json brand = json::parse(text, nullptr, false);
        if (!brand.is_object() || !brand.contains("FirebaseWebApiKey") || !brand["FirebaseWebApiKey"].is_string() ||
            brand["FirebaseWebApiKey"].get<std::string>().empty())
            throw std::runtime_error(file.string() + " has no FirebaseWebApiKey");
        keys.insert(brand["FirebaseWebApiKey"].get<std::string>());
        return;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        // Trim also takes the '\r' of a Windows line. "k1\n# old\n\nk2" gives k1 and k2; the last
        // line needs no line break.
        const std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.empty() && line[0] != '#') keys.insert(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::string ProjectFromBrandFile(const fs::path& file) {
    const json brand = json::parse(ReadTextFile(file), nullptr, false);
    if (!brand.is_object() || !brand.contains("FirebaseProjectID") || !brand["FirebaseProjectID"].is_string())
        throw std::runtime_error(file.string() + " has no FirebaseProjectID");
    return brand["FirebaseProjectID"].get<std::string>();
}

// One process at a time per data folder, so no write of another one is lost.
int LockDataDir(const fs::path& dir) {
    EnsurePrivateDirectory(dir);
    const std::string lock = (dir / ".lock").string();
    // The lock belongs to the open descriptor, not to the file's existence: .lock stays behind
    // after a run and blocks nobody. O_CLOEXEC keeps a started program from inheriting it.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + lock);
    // LOCK_NB makes a second process fail at once instead of waiting for a server that may run for
    // hours.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw std::runtime_error("the data folder " + dir.string() + " is in use by another lumivale-devcloud");
    // The caller must keep this open as long as it uses the folder; closing it, or the end of the
    // process, releases the lock.
    return fd;
}

// Takes the first line of the file, or one line from stdin with the echo off when stdin is a
// terminal. Blanks at the ends stay part of the password, as only a line end is removed.
std::string ReadPassword(const std::string& passwordFile) {
    std::string line;
    if (!passwordFile.empty()) {
        const std::string text = ReadTextFile(passwordFile);
        line = text.substr(0, text.find('\n'));
    } else {
        const bool tty = ::isatty(STDIN_FILENO);
        termios saved{};
        if (tty) {
            // On stderr, so stdout carries just the command's result.
            std::cerr << "Password: " << std::flush;
            ::tcgetattr(STDIN_FILENO, &saved);
            // The saved settings are put back right after the line is read, before the empty check
            // can throw, or the shell would be left without echo.
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        std::getline(std::cin, line);
        if (tty) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            // The user's own Enter was not echoed.
            std::cerr << "\n";
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw std::runtime_error("the password is empty");
    return line;
}

// Serves until SIGINT or SIGTERM arrives. The lock comes first, then the options, the signal mask,
// and last the DevCloud and the server thread; the lock must precede any use of the folder, and
// the mask must precede the thread.
int Serve(const fs::path& data, const std::string& bind, int port, const std::vector<std::string>& keyFiles,
          const std::vector<std::string>& keys, const std::string& adminFile, int lifetime, bool quiet) {
    const int lock = LockDataDir(data);
    DevCloudOptions options;
    options.dataDir = data;
    for (const auto& f : keyFiles) AddApiKeys(f, options.apiKeys);
    options.apiKeys.insert(keys.begin(), keys.end());
    // An empty set would refuse each request that needs a key, so the start fails instead.
    if (options.apiKeys.empty())
        throw std::runtime_error("no API key configured: give --api-key-file or --api-key");
    if (!adminFile.empty()) {
        const std::string secret = Trim(ReadTextFile(adminFile));
        if (secret.size() < 16) throw std::runtime_error("the admin secret must have at least 16 characters");
        options.adminSecret = secret;
    }
    options.tokenLifetime = std::chrono::seconds(lifetime);
    options.logRequests = !quiet;

    // Signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask, so it must be set before the DevCloudServer starts its thread.
    // A signal that comes before sigwait stays pending and is taken there.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the server

    DevCloud cloud(std::move(options));
    // Declared after cloud, so it is destroyed first, also when something throws, and does not
    // outlive the DevCloud it serves.
    DevCloudServer server(cloud, bind, port);
    const bool loopback = bind.rfind("127.", 0) == 0 || bind == "localhost" || bind == "::1";
    // An IPv6 address gets brackets, so ::1 becomes [::1]. Port() is printed since port may be 0,
    // and endl flushes so a program reading a pipe sees the line at once.
    std::cout << "listening on http://" << (bind.find(':') != std::string::npos ? "[" + bind + "]" : bind) << ":"
              << server.Port() << std::endl;
    if (!loopback) std::cerr << "lumivale-devcloud: warning: reachable from other machines on " << bind << "\n";

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    ::close(lock);
    return 0;
}

int AddUser(const fs::path& data, const std::string& email, const std::string& passwordFile,
            const std::string& displayName, const std::string& project, bool replace) {
    // The lock is taken before the password is asked for, so a folder in use is reported without a
    // prompt.
    const int lock = LockDataDir(data);
    DevCloudOptions options;
    options.dataDir = data;
    DevCloud cloud(std::move(options));
    const std::string password = ReadPassword(passwordFile);
    const Account account = cloud.Users().Add(email, password, displayName, replace);
    // Without --project only the account is made, and the user record is left out.
    if (!project.empty()) cloud.EnsureUserRecord(project, account);
    std::cout << account.email << " " << account.localId << std::endl;
    ::close(lock);
    return 0;
}

int SeedDemo(const fs::path& data, std::string project, const std::string& brandFile, const std::string& email) {
    if (project.empty()) project = ProjectFromBrandFile(brandFile);
    // Checked before the lock, so a bad id does not even create the data folder.
    if (!IsValidProjectId(project)) throw std::runtime_error("not a project id: " + project);
    const int lock = LockDataDir(data);
    DevCloudOptions options;
    options.dataDir = data;
    DevCloud cloud(std::move(options));
    const fs::path passwordFile = data / "demo-password.txt";
    auto account = cloud.Users().FindByEmail(email);
    // Run again, it keeps the account and its password.
    if (!account || !fs::exists(passwordFile)) {
        // The account first: a missing file makes the next run start over, a stale one would not.
        const std::string password = RandomString(12, "abcdefghijkmnpqrstuvwxyz23456789");
        // replace is true, so an account whose password file is gone gets a new password and does
        // not fail as a duplicate.
        account = cloud.Users().Add(email, password, "Demo", true);
        if (auto error = WriteFileAtomically(passwordFile, password + "\n", 0600))
            throw std::runtime_error("cannot write " + passwordFile.string() + ": " + *error);
    }
    // Runs on each call, so seeding again with another project adds the record there for the kept
    // account.
    cloud.EnsureUserRecord(project, *account);
    std::cout << "demo account: " << account->email << "\n"
              << "password file: " << fs::absolute(passwordFile).string() << std::endl;
    ::close(lock);
    return 0;
}

// The API key of a brand file.
std::string ApiKeyOf(const fs::path& brandFile) {
    std::set<std::string> keys;
    // A JSON brand file leaves exactly one key in the set, since AddApiKeys throws when it finds
    // none.
    AddApiKeys(brandFile, keys);
    return *keys.begin();
}

// Filled by the options of devices, device and action. Empty strings and false flags mean not
// given, which ActionCommand counts on.
struct CaregiverOptions {
    std::string url, brandFile, email, passwordFile, device;
    std::string play, music, interactive;
    bool menu = false, click = false, escape = false;
};

// The options are bound to the fields of o by reference, so o must outlive the parse. The three
// commands can share one struct because a run takes a single subcommand.
void AddCaregiverOptions(CLI::App* cmd, CaregiverOptions& o, bool device) {
    cmd->add_option("--url", o.url, "The service, http://127.0.0.1:PORT (what serve printed)")->required();
    cmd->add_option("--brand-file", o.brandFile, "The brand file (its project and API key)")->required()->check(CLI::ExistingFile);
    cmd->add_option("--email", o.email, "The user's e-mail address")->required();
    cmd->add_option("--password-file", o.passwordFile, "File whose first line is the password (else stdin)")
        ->check(CLI::ExistingFile);
    if (device) cmd->add_option("--device", o.device, "The device id (see devices)")->required();
}

CaregiverSession CaregiverSignIn(const CaregiverOptions& o) {
    return SignIn(o.url, ApiKeyOf(o.brandFile), ProjectFromBrandFile(o.brandFile), o.email, ReadPassword(o.passwordFile));
}

int ListDevicesCommand(const CaregiverOptions& o) {
    const json devices = ListDevices(CaregiverSignIn(o));
    // Anything but an object with members, null included, counts as no devices and still exits
    // with 0.
    if (!devices.is_object() || devices.empty()) {
        std::cout << "no devices\n";
        return 0;
    }
    for (const auto& [id, record] : devices.items()) std::cout << Describe(record);
    return 0;
}

int ShowDeviceCommand(const CaregiverOptions& o) {
    std::cout << Describe(GetDevice(CaregiverSignIn(o), o.device));
    return 0;
}

int ActionCommand(const CaregiverOptions& o) {
    RemoteAction a;
    // Each bool adds 0 or 1: --play with --menu gives 2 and is refused, no option gives 0. Checked
    // before the sign-in, so a wrong call asks for no password.
    const int chosen = !o.play.empty() + !o.interactive.empty() + o.menu + o.click + o.escape;
    if (chosen != 1) throw std::runtime_error("choose one action: --play, --interactive, --menu, --click or --escape");
    if (!o.music.empty() && o.play.empty()) throw std::runtime_error("--music goes with --play");
    if (!o.play.empty()) {
        a.kind = RemoteAction::Kind::Play;
        a.video = o.play;
        a.music = o.music;
    } else if (!o.interactive.empty()) {
        a.kind = RemoteAction::Kind::Interactive;
        a.interactive = o.interactive;
    } else {
        // chosen is 1 and the other two are ruled out, so exactly one flag is set here; --menu
        // becomes Kind::Idle.
        a.kind = o.menu ? RemoteAction::Kind::Idle : o.click ? RemoteAction::Kind::Click : RemoteAction::Kind::Escape;
    }
    std::cout << Describe(WriteAction(CaregiverSignIn(o), o.device, a));
    return 0;
}

}  // namespace

// Declares the options of the subcommands, parses, then runs the chosen one. Errors thrown by a
// command become one line on stderr and exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"lumivale-devcloud: local stand-in for the realtime database and the identity service"};
    app.require_subcommand(1);
    // Shared by serve, add-user and seed-demo; a run parses just one of them, so they cannot
    // overwrite each other's value.
    std::string data;

    auto* serve = app.add_subcommand("serve", "Serve the database and the identity routes");
    std::string bind = "127.0.0.1", adminFile;
    int port = 9000, lifetime = 3600;
    bool quiet = false;
    std::vector<std::string> keyFiles, keys;
    serve->add_option("--data", data, "Data folder")->required();
    serve->add_option("--bind", bind, "Address to listen on")->capture_default_str();
    serve->add_option("--port", port, "Port; 0 lets the system choose")->capture_default_str()->check(CLI::Range(0, 65535));
    serve->add_option("--api-key-file", keyFiles, "Brand file or list of accepted API keys (repeatable)")
        ->check(CLI::ExistingFile);
    serve->add_option("--api-key", keys, "An accepted API key (repeatable)");
    serve->add_option("--admin-token-file", adminFile, "File with the secret that may write outside users' nodes")
        ->check(CLI::ExistingFile);
    serve->add_option("--token-lifetime", lifetime, "Seconds an ID token stays valid")
        ->capture_default_str()->check(CLI::Range(1, 86400));
    serve->add_flag("--quiet", quiet, "No request log");

    auto* add = app.add_subcommand("add-user", "Add an account (password from a file or stdin)");
    std::string email, passwordFile, displayName, project;
    bool replace = false;
    add->add_option("--data", data, "Data folder")->required();
    add->add_option("--email", email, "E-mail address")->required();
    add->add_option("--password-file", passwordFile, "File whose first line is the password")->check(CLI::ExistingFile);
    add->add_option("--display-name", displayName, "Display name");
    add->add_option("--project", project, "Also make the user's record in this project");
    add->add_flag("--replace", replace, "Give an existing account a new password");

    auto* seed = app.add_subcommand("seed-demo", "Make the demo account with a random password");
    std::string brandFile, demoEmail = "demo@lumivale.local";
    seed->add_option("--data", data, "Data folder")->required();
    auto* seedProject = seed->add_option("--project", project, "The brand's project id");
    // excludes makes giving both a parse error; giving neither is caught after the parse, as no
    // single option is required.
    seed->add_option("--brand-file", brandFile, "Brand file whose FirebaseProjectID to use")
        ->check(CLI::ExistingFile)->excludes(seedProject);
    seed->add_option("--email", demoEmail, "E-mail of the demo account")->capture_default_str();

    CaregiverOptions care;
    auto* devices = app.add_subcommand("devices", "A caregiver's list of the user's devices and what they show");
    AddCaregiverOptions(devices, care, false);
    auto* device = app.add_subcommand("device", "One device's state and activity log");
    AddCaregiverOptions(device, care, true);
    auto* action = app.add_subcommand("action", "Write an action into a device's record (the device carries it out)");
    AddCaregiverOptions(action, care, true);
    action->add_option("--play", care.play, "Play this scenic video (catalogue id)");
    action->add_option("--music", care.music, "... with this music track (catalogue id)");
    action->add_option("--interactive", care.interactive, "Start this interactive experience (catalogue id)");
    action->add_flag("--menu", care.menu, "Back to the menu");
    action->add_flag("--click", care.click, "A click where the user looks");
    action->add_flag("--escape", care.escape, "The back button");

    // Returns from main by itself for --help and for bad options, so the code below sees checked
    // values.
    CLI11_PARSE(app, argc, argv);
    try {
        // A subcommand converts to true when it was on the command line.
        if (*devices) return ListDevicesCommand(care);
        if (*device) return ShowDeviceCommand(care);
        if (*action) return ActionCommand(care);
        if (*serve) return Serve(data, bind, port, keyFiles, keys, adminFile, lifetime, quiet);
        if (*add) return AddUser(data, email, passwordFile, displayName, project, replace);
        if (project.empty() && brandFile.empty()) throw std::runtime_error("seed-demo needs --project or --brand-file");
        // Only seed-demo is left, since require_subcommand(1) lets no run through without a
        // subcommand.
        return SeedDemo(data, project, brandFile, demoEmail);
    } catch (const std::exception& e) {
        std::cerr << "lumivale-devcloud: " << e.what() << "\n";
        return 1;
    }
}
