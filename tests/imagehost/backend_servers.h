#pragma once

#include <memory>
#include <string>

#include "fixtures/child_process.h"
#include "imagehost/s3_objects.h"

namespace quill::testing {

// A port on 127.0.0.1 that was free a moment ago.
int FreeLocalPort();

// A port on 127.0.0.1 that takes connections (the system completes them) and never
// answers: a database or a bucket that has stopped answering.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

// A PostgreSQL server of its own in a temporary folder on 127.0.0.1 and a free port,
// started with initdb and pg_ctl (as "nobody" when the tests run as root, since the server
// refuses to run as root). `skipReason` says why there is none: its programs are missing.
class PostgresServer {
public:
    // `durable`: the server syncs its writes to disk as in production (tests skip that).
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    std::string skipReason;
    std::string Url() const;
    // Stops and starts the same server again (its data stays).
    void Stop();
    void Start();
    // Stops every process of the server where it stands (SIGSTOP) and lets them go on
    // (SIGCONT): while it is frozen, connections are taken and nothing answers.
    void Freeze();
    void Thaw();

private:
    std::string RunAsOwner(const std::string& program, const std::vector<std::string>& args);
    void SignalAll(int signal);

    std::string bin_;
    std::string folder_;
    int port_ = 0;
    bool durable_ = false;
};

// s3rver from the project's .cache (installed by scripts/setup) on 127.0.0.1 and a free
// port, with one empty bucket. s3rver takes any key it knows (S3RVER) without checking
// version 4 signatures.
class S3Server {
public:
    explicit S3Server(const std::string& bucket = "pictures");
    ~S3Server();
    S3Server(const S3Server&) = delete;
    S3Server& operator=(const S3Server&) = delete;

    std::string skipReason;
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Settings for a store under `prefix` in the bucket.
    imagehost::S3Settings Settings(const std::string& prefix, const std::string& spool) const;
    // The environment a host process reads the same settings from.
    void Export() const;

private:
    std::string folder_;
    std::string bucket_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace quill::testing
