// The real mail servers the mail client's tests talk to, each started on free
// loopback ports with configuration files of the test tree and stopped at
// the end: aiosmtpd for SMTP (servers/smtp_server.py) and dovecot for POP3
// (servers/dovecot.conf.in), both with the certificates of a test CA.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/test_ca.h"

namespace wc::test {

inline std::string SourceDir() {
    const char* dir = std::getenv("WC_SOURCE_DIR");
    return dir ? dir : ".";
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own for one server, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-mail-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class SmtpTestServer {
public:
    struct Options {
        std::string mode = "plain";   // plain, tls, starttls
        std::string user;
        std::string password;
        std::string reject;           // a recipient the server refuses
    };

    bool Start(const TestCertificates& certificates, const Options& options) {
        std::filesystem::create_directories(folder_.path() / "spool");
        auto argvFor = [&](const std::vector<int>& ports) {
            std::vector<std::string> argv = {"/usr/bin/python3",
                                             SourceDir() + "/tests/comms/servers/smtp_server.py",
                                             "--port", std::to_string(ports[0]),
                                             "--mode", options.mode,
                                             "--cert", certificates.ServerCertificate(),
                                             "--key", certificates.ServerKey(),
                                             "--spool", (folder_.path() / "spool").string()};
            if (!options.user.empty()) {
                argv.insert(argv.end(), {"--user", options.user, "--password", options.password});
            }
            if (!options.reject.empty()) argv.insert(argv.end(), {"--reject", options.reject});
            return argv;
        };
        std::vector<int> ports;
        bool started = process_.StartOnFreePorts(1, argvFor, (folder_.path() / "server.log").string(), ports);
        port_ = ports[0];
        return started;
    }

    int port() const { return port_; }
    // The n-th message the server accepted (from 1), as it arrived.
    std::string Message(int n) const { return ReadWholeFile(folder_.path() / "spool" / (std::to_string(n) + ".eml")); }
    std::string Recipients(int n) const {
        return ReadWholeFile(folder_.path() / "spool" / (std::to_string(n) + ".rcpt"));
    }
    bool HasMessage(int n) const { return std::filesystem::exists(folder_.path() / "spool" / (std::to_string(n) + ".eml")); }
    std::filesystem::path MessagePath(int n) const { return folder_.path() / "spool" / (std::to_string(n) + ".eml"); }
    std::string Log() const { return process_.Log(); }

private:
    ScratchFolder folder_;
    ServerProcess process_;
    int port_ = 0;
};

// dovecot with one user ("alice", password "secret") whose mailbox holds
// the messages given before the start. Run by the test's own user; a test
// run by root runs it as nobody, since its login processes refuse root.
class Pop3TestServer {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "secret";

    // Adds a message under a unique id (its maildir file name).
    void AddMessage(const std::string& uniqueId, const std::string& bytes) {
        auto folder = folder_.path() / "home" / kUser / "Maildir";
        for (const char* sub : {"new", "cur", "tmp"}) std::filesystem::create_directories(folder / sub);
        std::ofstream(folder / "cur" / (uniqueId + ":2,S"), std::ios::binary) << bytes;
    }

    bool Start(const TestCertificates& certificates, bool offerTls = true) {
        const auto& base = folder_.path();
        for (const char* sub : {"home", "run", "state"}) std::filesystem::create_directories(base / sub);
        auto mail = base / "home" / kUser / "Maildir";
        for (const char* sub : {"new", "cur", "tmp"}) std::filesystem::create_directories(mail / sub);
        std::ofstream(base / "passwd") << kUser << ":{PLAIN}" << kPassword << "\n";
        bool root = geteuid() == 0;
        uid_t uid = root ? 65534 : geteuid();
        gid_t gid = root ? 65534 : getegid();
        std::string user = passwd_name(uid), group = group_name(gid);
        std::filesystem::copy_file(certificates.ServerCertificate(), base / "server.pem");
        std::filesystem::copy_file(certificates.ServerKey(), base / "server.key");
        // The configuration names the ports, so it is written afresh for
        // each try.
        auto argvFor = [&](const std::vector<int>& ports) {
            std::string config = ReadWholeFile(SourceDir() + "/tests/comms/servers/dovecot.conf.in");
            auto put = [&config](const std::string& key, const std::string& value) {
                for (std::size_t at; (at = config.find(key)) != std::string::npos;) config.replace(at, key.size(), value);
            };
            put("@BASE@", base.string());
            put("@PORT@", std::to_string(ports[0]));
            put("@TLSPORT@", std::to_string(ports[1]));
            put("@USER@", user);
            put("@GROUP@", group);
            put("@UID@", std::to_string(uid));
            put("@GID@", std::to_string(gid));
            put("@CERT@", (base / "server.pem").string());
            put("@KEY@", (base / "server.key").string());
            if (!offerTls) put("ssl = yes", "ssl = no");
            std::ofstream(base / "dovecot.conf") << config;
            if (root) {
                for (auto& entry : std::filesystem::recursive_directory_iterator(base)) {
                    (void)!::chown(entry.path().c_str(), uid, gid);
                }
                (void)!::chown(base.c_str(), uid, gid);
            }
            std::vector<std::string> argv;
            if (root) {
                argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                        "--clear-groups"};
            }
            argv.insert(argv.end(), {"/usr/sbin/dovecot", "-F", "-c", (base / "dovecot.conf").string()});
            return argv;
        };
        std::vector<int> ports;
        // The TLS port is picked even when no TLS is offered, since the
        // configuration names it either way; only then is it waited for.
        bool started =
            process_.StartOnFreePorts(2, argvFor, (base / "console.log").string(), ports, offerTls ? 2 : 1);
        port_ = ports[0];
        tlsPort_ = ports[1];
        return started;
    }

    int port() const { return port_; }
    int tlsPort() const { return tlsPort_; }
    std::filesystem::path Mailbox() const { return folder_.path() / "home" / kUser / "Maildir"; }
    std::string Log() const { return ReadWholeFile(folder_.path() / "dovecot.log") + process_.Log(); }

private:
    static std::string passwd_name(uid_t uid) {
        passwd* p = getpwuid(uid);
        return p ? p->pw_name : "nobody";
    }
    static std::string group_name(gid_t gid) {
        group* g = getgrgid(gid);
        return g ? g->gr_name : "nogroup";
    }

    ScratchFolder folder_;
    ServerProcess process_;
    int port_ = 0;
    int tlsPort_ = 0;
};

}  // namespace wc::test
