// file_server_program FOLDER
// Serves the plain files of FOLDER over HTTP on 127.0.0.1 (a port the system picks, printed
// as the first line), with a Content-Length and the body read in 1 MiB pieces. Runs until
// stdin closes, so the script that started it only has to let go of the pipe.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
bool PlainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_server_program FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    httplib::Server server;
    server.Get(R"(/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!PlainName(name)) {
            res.status = 404;
            return;
        }
        const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            res.status = 404;
            return;
        }
        std::shared_ptr<Fd> file(new Fd{fd});  // a temporary Fd would close it
        res.set_content_provider(static_cast<size_t>(st.st_size), "application/octet-stream",
                                 [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                     thread_local std::vector<char> buf(1u << 20);
                                     const size_t want = std::min(length, buf.size());
                                     const ssize_t got = ::pread(file->fd, buf.data(), want, static_cast<off_t>(offset));
                                     if (got <= 0) return false;
                                     return sink.write(buf.data(), static_cast<size_t>(got));
                                 });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::thread stopper([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        server.stop();
    });
    server.listen_after_bind();
    stopper.join();
    return 0;
}
