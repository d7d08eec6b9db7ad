// The real FTP server the FTP client's tests talk to: pyftpdlib started on a
// free loopback port with the script servers/ftp_server.py, one user
// ("alice", password "secret") whose home is a scratch folder, plain or with
// explicit TLS from a test CA; options make it announce another host in its
// PASV answers, know no MLSD, or take only "AUTH SSL".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "comms/mail_test_servers.h"

namespace wc::test {

class FtpTestServer {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "secret";

    struct Options {
        bool tls = false;
        std::string masquerade;   // the host the PASV answers name
        bool noMlsd = false;
        bool onlyAuthSsl = false;
    };

    bool Start(const TestCertificates& certificates, const Options& options) {
        std::filesystem::create_directories(Home());
        auto argvFor = [&](const std::vector<int>& ports) {
            std::vector<std::string> argv = {"/usr/bin/python3",
                                             SourceDir() + "/tests/comms/servers/ftp_server.py",
                                             "--port", std::to_string(ports[0]), "--root", Home().string()};
            if (options.tls) {
                argv.insert(argv.end(), {"--tls", "--cert", certificates.ServerCertificate(), "--key",
                                         certificates.ServerKey()});
            }
            if (!options.masquerade.empty()) argv.insert(argv.end(), {"--masquerade", options.masquerade});
            if (options.noMlsd) argv.push_back("--no-mlsd");
            if (options.onlyAuthSsl) argv.push_back("--only-auth-ssl");
            return argv;
        };
        std::vector<int> ports;
        bool started = process_.StartOnFreePorts(1, argvFor, (folder_.path() / "server.log").string(), ports);
        port_ = ports[0];
        return started;
    }

    int port() const { return port_; }
    // The user's home folder: what the server lists and stores into.
    std::filesystem::path Home() const { return folder_.path() / "home"; }
    std::string Log() const { return process_.Log(); }

private:
    ScratchFolder folder_;
    ServerProcess process_;
    int port_ = 0;
};

}  // namespace wc::test
