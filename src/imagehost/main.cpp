// quill-imagehost --listen ADDRESS:PORT --data FOLDER [--key KEY]... [--key-file FILE]...
//                 [--public-url URL] [--latest-version N] [--max-bytes N]
//                 [--database URL] [--database-pool N] [--store s3://BUCKET/PREFIX] [S3 options]
// quill-imagehost --gc --data FOLDER [--gc-grace SECONDS] [--dry-run] [--force] [storage options]
// quill-imagehost --help | --version
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imagehost/host_keys.h"
#include "imagehost/image_host.h"
#include "imagehost/public_url.h"
#include "imagehost/s3_options.h"
#include "imagehost/storage.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/text_search.h"

namespace {

// Printed by --help. Its option list names what Parse accepts, and its exit status section matches
// what main returns: 1 from Collect or a failed start, 2 for a usage error.
constexpr const char* kHelp =
    R"(Usage: quill-imagehost --data FOLDER [--listen ADDRESS:PORT] [--key KEY]...
                       [--key-file FILE]... [--public-url URL] [--latest-version N]
                       [--max-bytes N] [storage options]
       quill-imagehost --gc --data FOLDER [--gc-grace SECONDS] [--dry-run] [--force]
                       [storage options]
       quill-imagehost --help | --version

A small image host that speaks the Imgur and ImageShack upload interfaces, serves the
pictures it stored and their pages, offers their removal pages and answers the version
check of quill-uploader. GET /uploader.sxcu hands out an uploader file (.sxcu) for
this host; where keys are required, only to a request that shows one (X-Api-Key
header or ?key=KEY), and the file holds that key. The first line on standard
output is "listening on http://ADDRESS:PORT". GET /healthz answers while the host
runs, GET /readyz only while its records and pictures can be reached. Each request
is logged to standard error as one line of JSON (method, path, status, bytes,
duration_ms).

By default the records are an SQLite file and the pictures files in FOLDER. Several
host processes can share records in PostgreSQL and pictures in an S3-compatible
bucket; FOLDER then only holds uploads while they arrive.

Options:
  --data FOLDER           keep records (imagehost.sqlite3) and pictures in FOLDER
  --listen ADDRESS:PORT   listen there (default 127.0.0.1:0; port 0 picks a free one)
  --key KEY               take only uploads that carry KEY; may be given again for
                          more keys (default: any key is taken)
  --key-file FILE         take the keys in FILE too, one a line ('#' starts a
                          comment line); keeps them off the command line, which
                          other users can read
  --public-url URL        build links from URL, the address clients reach the host
                          at (for a host behind a reverse proxy), such as
                          https://pics.example.org or https://example.org/pics;
                          http or https, no query or fragment (default: the
                          address each request was sent to, over http)
  --latest-version N      the version number the version check answers (default 252)
  --max-bytes N           the largest picture taken, in bytes (default 268435456)
  --connections-per-address N
                          connections one client address may hold at once (default
                          8); behind a reverse proxy or load balancer every
                          connection comes from its address, so raise it there

Storage options:
  --database URL          keep the records in PostgreSQL (postgresql://...; libpq's
                          PGPASSWORD and ~/.pgpass keep a password off the command
                          line); the schema is brought up to date at start
  --database-pool N       connections to PostgreSQL per process (default 8)
  --store s3://BUCKET[/PREFIX]
                          keep the pictures in an S3-compatible bucket; endpoint,
                          region and credentials come from AWS_ENDPOINT_URL,
                          AWS_REGION (or AWS_DEFAULT_REGION), AWS_ACCESS_KEY_ID,
                          AWS_SECRET_ACCESS_KEY and AWS_SESSION_TOKEN, or from:
  --s3-endpoint URL       http(s)://HOST[:PORT] (default: AWS S3 in the region)
  --s3-region REGION      (default us-east-1)
  --s3-access-key-id ID
  --s3-secret-file FILE   the secret access key: the first line of FILE
  --multipart-above N     send pictures larger than N bytes in parts (default 67108864)
  --multipart-part-size N bytes per part, at least 5242880 (default 16777216)
  --serve-by stream|redirect
                          serve pictures by streaming them from the bucket, or by a
                          redirect to a signed address valid for five minutes
                          (default stream)

Clean-up:
  --gc                    remove what interrupted uploads and removals left (objects
                          without a record, stale incoming files and notes), print
                          each picture removed and why, and exit; safe while hosts
                          run. Only pictures under names the host makes are looked
                          at. It refuses, removing nothing, when it would remove
                          pictures while the records hold none or name none of the
                          pictures stored (the wrong --data or --database), and it
                          never creates the records file
  --gc-grace SECONDS      leave what is younger than this: it may belong to an
                          upload still under way (default 3600; 0 only while no
                          host runs)
  --dry-run               with --gc: print what would be removed, remove nothing
  --force                 with --gc: remove pictures without a record even where
                          it would refuse

  -h, --help              show this help and exit
  --version               show the version and exit

Exit status:
  0  stopped by SIGINT or SIGTERM
  1  could not start (the address is taken, the folder, the database or the bucket
     cannot be used), or the clean-up failed or refused
  2  usage error: an unknown option, a missing or bad value, no --data
)";

// Printed by --version.
constexpr const char* kVersion = "quill-imagehost 2.52\n";

// What main does after parsing: serve, run the clean-up, print help or version, or report a usage
// error.
enum class Request { Run, Collect, Help, Version, Usage };

// The result of Parse; error is set only for Request::Usage.
struct Parsed {
    Request request = Request::Run;
    std::string error;  // Usage: what was wrong
};

// Builds a Parsed carrying the message main prints before the hint to use --help.
Parsed Usage(std::string error) {
    return {Request::Usage, std::move(error)};
}

// What the command line says beyond HostConfig.
struct Extra {
    // Set by --gc; Parse then returns Request::Collect.
    bool collect = false;
    // Set by --dry-run; allowed only together with --gc.
    bool dryRun = false;
    // Set by --force; allowed only together with --gc.
    bool force = false;
    // One hour unless --gc-grace is given; Parse accepts 0 and above.
    long long graceSeconds = 3600;
    // Filled from the storage options, and turned into S3Settings only when --store is given.
    quill::imagehost::S3Options s3;
};

// Lists the options that take the next argument as their value. Parse rejects anything not listed
// here and not one of the value-less flags as an unknown option. A new option needs both an entry
// here and its own branch in Parse, or it lands in the final else branch, which parses it as
// --max-bytes.
bool KnownWithValue(const std::string& arg) {
    for (const char* known :
         {"--listen", "--data", "--key", "--key-file", "--public-url", "--latest-version",
          "--max-bytes", "--database", "--database-pool", "--store", "--s3-endpoint", "--s3-region",
          "--s3-access-key-id", "--s3-secret-file", "--multipart-above", "--multipart-part-size",
          "--serve-by", "--gc-grace", "--connections-per-address"}) {
        if (arg == known) {
            return true;
        }
    }
    return false;
}

// Adds the keys of a key file (see KeysInFile). A file without any key is refused: it would
// leave the host taking any key.
std::string ReadKeyFile(const std::string& path, std::vector<std::string>& keys) {
    std::vector<std::string> found;
    try {
        // A read failure is returned as the message instead of propagating, so Parse reports it as
        // a usage error with status 2.
        found = quill::imagehost::KeysInFile(quill::ReadFileBytes(path));
    } catch (const quill::FileError& e) {
        return e.what();
    }
    // Keys are appended after those from --key or earlier --key-file options; duplicates are kept.
    keys.insert(keys.end(), found.begin(), found.end());
    // A file with no key adds nothing to keys but is still refused.
    return found.empty() ? "it holds no key" : std::string();
}

// Fills c and x from argv, leaving the defaults for options not given; when it returns Usage, c
// and x may hold partly set values, which main does not use.
Parsed Parse(int argc, char** argv, quill::imagehost::HostConfig& c, Extra& x) {
    // Options are handled in order, and the first problem ends parsing: "--bogus --help" is a
    // usage error, while "--help --bogus" prints the help.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return {Request::Help, {}};
        }
        if (arg == "--version") {
            return {Request::Version, {}};
        }
        if (arg == "--gc" || arg == "--dry-run" || arg == "--force") {
            (arg == "--gc" ? x.collect : arg == "--dry-run" ? x.dryRun : x.force) = true;
            continue;
        }
        if (!KnownWithValue(arg)) {
            return Usage("unknown option '" + arg + "'");
        }
        // A value option given as the last argument has nothing to take.
        if (i + 1 >= argc) {
            return Usage("option '" + arg + "' needs a value");
        }
        // The next argument is consumed whatever it looks like, so "--key --gc" takes "--gc" as
        // the key.
        const std::string value = argv[++i];
        // Shared by the branches that parse a whole number before checking its range.
        long long number = 0;
        bool good = true;
        if (arg == "--listen") {
            // The last colon splits the address from the port, so "[::1]:8080" gives address
            // "[::1]" and port 8080; a value without a colon, or a port outside 0 to 65535, is
            // bad.
            size_t colon = value.rfind(':');
            good = colon != std::string::npos &&
                   quill::ParseWholeInt64(value.substr(colon + 1), number) && number >= 0 &&
                   number <= 65535;
            if (good) {
                c.address = value.substr(0, colon);
                c.port = static_cast<int>(number);
            }
        } else if (arg == "--data") {
            c.dataFolder = value;
        } else if (arg == "--key") {
            // KeyProblem refuses an empty key, or one of only blanks, before it joins the list.
            if (const std::string error = quill::imagehost::KeyProblem(value); !error.empty()) {
                return Usage("bad value '" + value + "' for '--key': " + error);
            }
            c.keys.push_back(value);
        } else if (arg == "--key-file") {
            // The message follows the file name, as in "bad key file 'k.txt': it holds no key".
            if (const std::string error = ReadKeyFile(value, c.keys); !error.empty()) {
                return Usage("bad key file '" + value + "': " + error);
            }
        } else if (arg == "--public-url") {
            const quill::imagehost::PublicUrl checked = quill::imagehost::CheckPublicUrl(value);
            if (!checked.error.empty()) {
                return Usage("bad value '" + value + "' for '--public-url': " + checked.error);
            }
            // Stores the base that CheckPublicUrl returned rather than the value as typed.
            c.publicUrl = checked.base;
        } else if (arg == "--latest-version") {
            good = quill::ParseWholeInt64(value, number);
            // Stored before the check; a bad value ends parsing below, so it is never used.
            c.latestVersion = number;
        } else if (arg == "--database") {
            // Only a PostgreSQL address passes; without this option the records stay in SQLite in
            // the data folder.
            good = quill::imagehost::IsPostgresAddress(value);
            c.database = value;
        } else if (arg == "--database-pool") {
            good = quill::ParseWholeInt64(value, number) && number > 0 && number <= 1000;
            c.databasePool = static_cast<size_t>(number);
        } else if (arg == "--store") {
            // The S3 options are only gathered here; S3SettingsFrom checks them together after the
            // loop.
            x.s3.store = value;
        } else if (arg == "--s3-endpoint") {
            x.s3.endpoint = value;
        } else if (arg == "--s3-region") {
            x.s3.region = value;
        } else if (arg == "--s3-access-key-id") {
            x.s3.accessKeyId = value;
        } else if (arg == "--s3-secret-file") {
            x.s3.secretFile = value;
        } else if (arg == "--multipart-above") {
            // Parsed straight into the S3 options; the value must be positive.
            good = quill::ParseWholeInt64(value, x.s3.multipartAbove) && x.s3.multipartAbove > 0;
        } else if (arg == "--multipart-part-size") {
            // 5ll << 20 is 5242880 bytes, the smallest part size the help text allows.
            good = quill::ParseWholeInt64(value, x.s3.partSize) && x.s3.partSize >= (5ll << 20);
        } else if (arg == "--serve-by") {
            good = value == "stream" || value == "redirect";
            // Only "stream" and "redirect" pass; "redirect" turns on serving by redirect.
            x.s3.redirect = value == "redirect";
        } else if (arg == "--connections-per-address") {
            // Kept within 1 to 100000 before the cast to size_t.
            good = quill::ParseWholeInt64(value, number) && number > 0 && number <= 100000;
            c.connections.maxPerAddress = static_cast<size_t>(number);
        } else if (arg == "--gc-grace") {
            // 0 passes here; the help text allows it only while no host runs.
            good = quill::ParseWholeInt64(value, x.graceSeconds) && x.graceSeconds >= 0;
        } else {
            // Only --max-bytes reaches this branch: every other option KnownWithValue lists has a
            // branch above.
            good = quill::ParseWholeInt64(value, number) && number > 0;
            c.maxPictureBytes = static_cast<uint64_t>(number);
        }
        // One message serves every option whose value failed its check.
        if (!good) {
            return Usage("bad value '" + value + "' for '" + arg + "'");
        }
    }
    // Checked after the loop, so --data may come anywhere on the line; --help and --version
    // returned earlier without it.
    if (c.dataFolder.empty()) {
        return Usage("'--data FOLDER' is required");
    }
    // --dry-run and --force only matter to the clean-up.
    if ((x.dryRun || x.force) && !x.collect) {
        return Usage("'--dry-run' and '--force' go with '--gc'");
    }
    // Without --store, any S3 options given are not used and the pictures stay in the data folder.
    if (!x.s3.store.empty()) {
        quill::imagehost::S3Settings s3;
        const std::string error = quill::imagehost::S3SettingsFrom(
            x.s3,
            [](const char* name) {
                const char* value = std::getenv(name);
                return std::string(value != nullptr ? value : "");
            },
            s3);
        if (!error.empty()) {
            return Usage(error);
        }
        // c.s3 stays empty unless a store was named, which HostConfig takes as pictures in the
        // data folder.
        c.s3 = s3;
    }
    // --gc chooses the clean-up; otherwise the host runs.
    return {x.collect ? Request::Collect : Request::Run, {}};
}

// Prints each picture the clean-up removed (or would remove) and why, then the totals.
void Report(const quill::imagehost::PictureStore::Collected& collected, bool dryRun) {
    // A dry run prints the same lists, with "would remove" in place of "removed".
    const char* verb = dryRun ? "would remove " : "removed ";
    for (const std::string& name : collected.interrupted) {
        std::cout << verb << name << ": left by an interrupted upload or removal\n";
    }
    for (const std::string& name : collected.unknown) {
        std::cout << verb << name << ": no record names it\n";
    }
    // With 2 interrupted and 3 unknown pictures this prints "removed 2 pictures of interrupted
    // uploads or removals and 3 pictures without a record".
    std::cout << verb << collected.interrupted.size()
              << " pictures of interrupted uploads or removals and " << collected.unknown.size()
              << " pictures without a record\n";
}

int Collect(const quill::imagehost::HostConfig& c, const Extra& x) {
    try {
        std::unique_ptr<quill::imagehost::PictureStore> store =
            quill::imagehost::OpenPictureStore({c.dataFolder, c.database, 1, c.s3, true});
        const auto collected = store->Collect({x.graceSeconds, true, x.dryRun, x.force});
        // A dry run lists everything even where the clean-up would refuse; a real run that refused
        // removed nothing, so it lists nothing.
        if (x.dryRun || collected.refused.empty()) {
            Report(collected, x.dryRun);
        }
        // A refusal exits with status 1, in a dry run too.
        if (!collected.refused.empty()) {
            std::cerr << "quill-imagehost: " << (x.dryRun ? "would refuse" : "refused")
                      << " to remove the " << collected.unknown.size()
                      << " pictures no record names, and removed nothing: " << collected.refused
                      << ". Are --data and --database those the host uses? --dry-run lists "
                         "them; --force removes them.\n";
            return 1;
        }
    } catch (const std::exception& e) {
        // A store that cannot be opened, or a clean-up that fails, also gives status 1.
        std::cerr << "quill-imagehost: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

// Parses the command line, then prints the help or the version, reports a usage error, runs the
// clean-up, or serves until SIGINT or SIGTERM.
int main(int argc, char** argv) {
    quill::imagehost::HostConfig config;
    Extra extra;
    const Parsed parsed = Parse(argc, argv, config, extra);
    switch (parsed.request) {
        case Request::Help:
            std::cout << kHelp;
            return 0;
        case Request::Version:
            std::cout << kVersion;
            return 0;
        case Request::Usage:
            std::cerr << "quill-imagehost: " << parsed.error
                      << "\nTry 'quill-imagehost --help' for more information.\n";
            return 2;
        case Request::Collect:
            return Collect(config, extra);
        case Request::Run:
            break;
    }
    // The logger may be called from several server threads at once; the mutex keeps each JSON line
    // whole on standard error.
    std::mutex logMutex;
    config.requestLog = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << '\n';
    };
    // SIGINT and SIGTERM end the host cleanly: a thread waits for them and stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocks both signals before any thread starts, so every thread created afterwards, the
    // server's workers and the waiter among them, inherits the mask; the signals then stay pending
    // until sigwait takes them instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        // logMutex and signals are declared earlier in this scope, so they outlive host and the
        // waiter that use them.
        quill::imagehost::ImageHost host(config);
        const int port = host.Bind();
        // std::endl flushes the line at once, so a process reading standard output through a pipe
        // learns the port while the host serves.
        std::cout << "listening on http://" << config.address << ":" << port << std::endl;
        std::thread waiter([&] {
            int received = 0;
            // Waits for either signal; Stop is called from this thread, and Run then returns in
            // the main thread.
            sigwait(&signals, &received);
            host.Stop();
        });
        host.Run();
        // If Run returned without a signal, the waiter is still in sigwait; the blocked SIGTERM
        // sent to it is taken by sigwait rather than ending the process, so join can finish.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    } catch (const std::exception& e) {
        // A failure to bind, to open the store in the constructor, or any other start-up error
        // exits with status 1.
        std::cerr << "quill-imagehost: " << e.what() << '\n';
        return 1;
    }
    // Reached after a stop by SIGINT or SIGTERM, which the help text gives as status 0.
    return 0;
}
